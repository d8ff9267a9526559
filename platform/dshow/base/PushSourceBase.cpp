/*
 * Runs a source's reader thread and restarts it around state changes and seeks. StopReader ends
 * the thread or leaves it behind, ReclaimReader makes sure none is still reading, Restart
 * positions the source and announces the segment, and StartReader launches a new thread. The
 * thread loop touches only the shared link and its step, not the filter.
 */
#include "platform/dshow/base/PushSourceBase.h"

#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/com/ThreadName.h"

namespace vantaro {

namespace {

// How long going active or seeking waits for a reader left behind to come back.
constexpr std::chrono::milliseconds kReclaimWait{100};

}  // namespace

PushSourceBase::PushSourceBase(const CLSID& clsid, std::optional<std::chrono::milliseconds> stopWait)
    : FilterBase(clsid), stopWait_(stopWait) {}

HRESULT PushSourceBase::OnActive() {
    std::lock_guard lock(seekMutex_);
    if (!ReclaimReader()) return VFW_E_TIMEOUT;
    HRESULT hr = Restart();
    if (FAILED(hr)) return hr;
    StartReader();
    return S_OK;
}

void PushSourceBase::OnInactive() {
    std::lock_guard lock(seekMutex_);
    StopReader();
    OnReaderStopped();
}

HRESULT PushSourceBase::Seek(const std::function<void()>& move) {
    if (State() == State_Stopped) {
        move();
        return S_OK;
    }
    auto outputs = OutputPins();
    for (auto* pin : outputs) pin->DeliverBeginFlush();
    StopReader();
    move();
    for (auto* pin : outputs) pin->DeliverEndFlush();
    // The flush has ended by now, so on a timeout the outputs accept data again although no reader
    // runs.
    if (!ReclaimReader()) return VFW_E_TIMEOUT;
    HRESULT hr = Restart();
    StartReader();
    return hr;
}

HRESULT PushSourceBase::Restart() {
    Segment segment;
    HRESULT hr = Reposition(&segment);
    if (FAILED(hr)) return hr;
    for (auto* pin : OutputPins()) pin->DeliverNewSegment(segment.start, segment.stop, segment.rate);
    return S_OK;
}

void PushSourceBase::StartReader() {
    {
        std::lock_guard lock(link_->mutex_);
        link_->stopping_ = false;
        link_->leftBehind_ = false;
        // Set before the thread exists, so ReclaimReader cannot take a reader that is just
        // starting for none.
        link_->reading_ = true;
    }
    InterruptReads(false);
    reader_ = DetachableThread([link = link_, step = MakeReader()] {
        NameThisThread("read:source");
        while (!link->Stopping() && step(*link)) {
        }
        {
            // Changing the flag under the lock keeps ReclaimReader from testing it and then
            // missing the notification.
            std::lock_guard lock(link->mutex_);
            link->reading_ = false;
        }
        link->changed_.notify_all();
    });
}

void PushSourceBase::StopReader() {
    if (!reader_.Joinable()) return;
    link_->stopping_ = true;
    InterruptReads(true);
    if (!stopWait_) {
        while (!reader_.JoinFor(std::chrono::seconds(1))) {
        }
    } else if (!reader_.JoinFor(*stopWait_)) {
        // Stuck inside a read: leave it. Taking the lock waits at most for one
        // hand-over, which gives up soon once told to stop.
        std::lock_guard lock(link_->mutex_);
        // Reads stay interrupted on this path; ReclaimReader lifts that once the reader has come
        // back.
        link_->leftBehind_ = true;
        reader_.LeaveBehind();
        return;
    }
    InterruptReads(false);  // the source is usable again (seeking, the next run)
}

bool PushSourceBase::ReclaimReader() {
    {
        std::unique_lock lock(link_->mutex_);
        // Returns at once when no reader is left, and false if one is still reading after
        // kReclaimWait.
        if (!link_->changed_.wait_for(lock, kReclaimWait, [this] { return !link_->reading_; })) return false;
    }
    InterruptReads(false);
    return true;
}

}  // namespace vantaro
