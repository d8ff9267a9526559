/*
 * Builds a DVD graph for a test and keeps its events in step with the GUI. The constructor renders
 * the volume and fetches the interfaces, and the waits then alternate message processing, draining
 * of the event queue and a check of the caller's condition. Events are appended to seen and
 * nothing here removes them, so an index taken before a command separates its events from earlier
 * ones.
 */
#include "DvdTestSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"

#include <chrono>
#include <thread>

namespace vantaro::test {

std::u16string Utf16(const std::string& text) { return *Utf8ToUtf16(text); }

// Without a builder it returns early and hr keeps its E_FAIL, so tests check hr before using the
// other pointers. Filters that prepare adds are in the graph before the volume is rendered.
DvdGraph::DvdGraph(const std::string& volume, const std::function<void(IGraphBuilder*)>& prepare) {
    if (FAILED(CoCreateInstanceAs(CLSID_DvdGraphBuilder, builder.Put()))) return;
    builder->GetFiltergraph(graph.Put());
    if (prepare) prepare(graph.Get());
    graph->QueryInterface(IMediaControl::iid, control.PutVoid());
    graph->QueryInterface(IMediaEvent::iid, events.PutVoid());
    std::u16string path = Utf16(FixturePath(volume));
    hr = builder->RenderDvdVideoVolume(reinterpret_cast<LPCWSTR>(path.c_str()), 0, &status);
    builder->GetDvdInterface(IDvdControl2::iid, dvd.PutVoid());
    builder->GetDvdInterface(IDvdInfo2::iid, info.PutVoid());
}

DvdGraph::~DvdGraph() {
    if (control) control->Stop();
}

void DvdGraph::Drain() {
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // The timeout of 0 makes GetEvent return at once when the queue is empty.
    while (events && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        seen.push_back({code, p1, p2});
        // Frees what the parameters may own, so the recorded p1 and p2 serve only for comparing as
        // numbers.
        events->FreeEventParams(code, p1, p2);
    }
}

bool DvdGraph::WaitUntil(const std::function<bool()>& done, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        ProcessMessages();
        Drain();
        // Tested before the limit, so the condition is checked at least once even with 0 seconds.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool DvdGraph::Saw(LONG code, std::optional<LONG_PTR> p1, std::size_t from) const {
    for (std::size_t i = from; i < seen.size(); ++i)
        if (seen[i].code == code && (!p1 || static_cast<LONG>(seen[i].p1) == static_cast<LONG>(*p1))) return true;
    return false;
}

bool DvdGraph::WaitForEvent(LONG code, std::optional<LONG_PTR> p1, std::size_t from, int seconds) {
    return WaitUntil([&] { return Saw(code, p1, from); }, seconds);
}

DVD_PLAYBACK_LOCATION2 DvdGraph::Location() {
    DVD_PLAYBACK_LOCATION2 location;
    if (!info || FAILED(info->GetCurrentLocation(&location))) return DVD_PLAYBACK_LOCATION2{};
    return location;
}

}  // namespace vantaro::test
