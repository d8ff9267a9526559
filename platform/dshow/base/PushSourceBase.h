// The base of a source filter that pushes what it reads: one reader thread
// feeds the output pins' queues, and seeking restarts it at the new place.
//
// The protocol it carries
// -----------------------
//  - Going active (stopped -> paused): Reposition says where the segment starts,
//    every output pin announces it (NewSegment), and the reader thread starts.
//  - Going inactive (-> stopped): the reader is told to stop and is waited for;
//    then OnReaderStopped.
//  - Seek, paused or running: BeginFlush on every output pin (which releases a
//    reader blocked on a full queue), stop the reader, move to the new place,
//    EndFlush, Reposition and NewSegment, restart the reader. Stopped, a seek
//    only moves: the next run starts there.
//
// What a source fills in
// ----------------------
//  - Reposition (controlling thread, reader stopped): positions the source where
//    the next segment starts and fills in the segment.
//  - MakeReader (controlling thread): the reader's step, run over and over on the
//    reader thread while it answers true and the reader is not told to stop. A
//    step reads and pushes a little (a packet, a block) and ends the streams
//    itself when the data ends.
//  - InterruptReads: makes a read blocked inside the source give up (stopping)
//    or lets reads block again.
//
// A reader stuck inside one read (a stalled mount, a pipe) never holds up
// stopping, for a source built with a stop wait: the base waits that long and
// then leaves the reader to finish on its own (see DetachableThread). Its step
// must then own (shared_ptr) all it touches while reading, and touch the filter
// only while holding the Delivery lock with Delivery::Gone() false. A source
// built without a stop wait has its reader always waited for, so its step may
// use the filter freely.
//
// While a reader left behind has not come back, the source's data is not
// usable: going active and seeking wait for it a little and then fail with
// VFW_E_TIMEOUT.
#pragma once

#include "platform/dshow/base/DetachableThread.h"
#include "platform/dshow/base/FilterBase.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vantaro {

class PushSourceBase : public FilterBase {
public:
    struct Segment {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        double rate = 1.0;
    };

    // What the reader thread shares with the filter; it outlives the filter when
    // the reader is left behind.
    class ReaderLink {
    public:
        // Told to stop: a step should return soon.
        bool Stopping() const { return stopping_.load(); }
        // Held while a step hands what it read to the filter or downstream.
        std::unique_lock<std::mutex> Deliver() { return std::unique_lock(mutex_); }
        // With the Deliver lock held: the reader was left behind (the filter may be
        // gone) or told to stop; what was read is thrown away.
        bool Gone() const { return leftBehind_ || stopping_; }

    private:
        friend class PushSourceBase;
        std::atomic<bool> stopping_{false};
        std::mutex mutex_;
        std::condition_variable changed_;
        bool leftBehind_ = false;
        bool reading_ = false;  // a reader thread runs (perhaps left behind)
    };
    using Reader = std::function<bool(ReaderLink& link)>;

protected:
    // stopWait: how long stopping waits for the reader before leaving it behind;
    // none: it is always waited for.
    PushSourceBase(const CLSID& clsid, std::optional<std::chrono::milliseconds> stopWait);

    // ---- what a source fills in (see above) ----
    virtual HRESULT Reposition(Segment* segment) = 0;
    virtual Reader MakeReader() = 0;
    virtual void InterruptReads(bool /*stopping*/) {}
    // After the reader stopped on going inactive, SeekMutex held.
    virtual void OnReaderStopped() {}

    // ---- the protocol ----
    HRESULT OnActive() override;
    void OnInactive() override;
    // Hold SeekMutex around a seek: it serialises seeks with starting and stopping.
    std::mutex& SeekMutex() { return seekMutex_; }
    // Seeks (SeekMutex held): `move` runs with the reader stopped and the outputs
    // flushing. A failure of Reposition is returned; the reader restarts anyway.
    HRESULT Seek(const std::function<void()>& move);
    // Reader thread: told to stop.
    bool Stopping() const { return link_->Stopping(); }

private:
    void StartReader();
    void StopReader();
    // Waits a little for a reader left behind to come back; false while it is stuck.
    bool ReclaimReader();
    HRESULT Restart();

    const std::optional<std::chrono::milliseconds> stopWait_;
    std::mutex seekMutex_;
    std::shared_ptr<ReaderLink> link_ = std::make_shared<ReaderLink>();
    DetachableThread reader_;
};

}  // namespace vantaro
