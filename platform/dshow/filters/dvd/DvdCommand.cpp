/*
 * Two one-way flags under one mutex; a condition variable wakes the waiters. Ending also sets
 * started, so a command dropped before its start still releases WaitForStart, and the first result
 * given stays whatever End is called with later.
 */
#include "platform/dshow/filters/dvd/DvdCommand.h"

namespace vantaro {

HRESULT DvdCommand::WaitForStart() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return started_ || ended_; });
    return S_OK;
}

HRESULT DvdCommand::WaitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_; });
    return result_;
}

void DvdCommand::Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    changed_.notify_all();
}

void DvdCommand::End(HRESULT result) {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    started_ = ended_ = true;
    result_ = result;
    changed_.notify_all();
}

bool DvdCommand::Ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

}  // namespace vantaro
