/*
 * Keeps the events that filters send to Notify in arrival order under one mutex, so a test can
 * read them, clear them or block until a given code turns up.
 */
#include "TestGraph.h"

namespace vantaro::test {

HRESULT TestGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
    std::lock_guard lock(mutex_);
    events_.push_back({code, param1, param2});
    changed_.notify_all();
    return S_OK;
}

std::vector<TestGraph::Event> TestGraph::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void TestGraph::ClearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::optional<TestGraph::Event> TestGraph::WaitForEvent(LONG code, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Event> found;
    // The list is searched before any waiting, so an event recorded earlier is found at once.
    changed_.wait_for(lock, timeout, [&] {
        for (auto& e : events_)
            if (e.code == code) {
                found = e;
                return true;
            }
        return false;
    });
    return found;
}

}  // namespace vantaro::test
