// The bounded queue between a filter's producing thread and the worker thread of
// one output pin. It carries samples and, in stream order with them, the
// end-of-stream and new-segment notices.
//
// The bound keeps memory flat: a producer that gets ahead of the renderers waits
// in Push, until the queue is down to half (so that it queues several items for each
// wake-up; a timed Push takes room as soon as there is any). The bound is a number of items and, where samples can be large (decoded
// pictures), also a number of payload bytes: a queue of big pictures holds fewer of
// them, down to one. Flush drops what is queued and refuses pushes until Resume; Close
// does the same for good (until Open) and makes Pop return nothing, so that a
// worker ends. The queue also knows whether its worker is busy with an item, so
// that a flush can wait until the last stale item has left the worker.
//
// All members are thread-safe.
#pragma once

#include "platform/dshow/base/MediaSample.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace vantaro {

struct StreamItem {
    enum class Kind { Sample, EndOfStream, NewSegment };
    Kind kind = Kind::Sample;
    SamplePtr sample;  // Kind::Sample
    REFERENCE_TIME segmentStart = 0;  // Kind::NewSegment
    REFERENCE_TIME segmentStop = 0;
    double rate = 1.0;
    // The payload bytes the item counts for against a byte bound: a small sample that
    // stands for a picture held elsewhere gives that picture's size; 0 counts the
    // sample's own payload.
    std::size_t bytes = 0;
};

class SampleQueue {
public:
    enum class PushResult { Queued, Refused, TimedOut };

    // Full at `capacity` items, or, when `byteLimit` is not zero, once the queued
    // items count for `byteLimit` payload bytes together.
    explicit SampleQueue(std::size_t capacity, std::size_t byteLimit = 0);

    // Waits while the queue is full, at most timeout when one is given.
    // Refused when the queue is flushing or closed; the item is dropped.
    PushResult Push(StreamItem item, std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Queues even when full (for a producer that must not starve another stream).
    // Refused when flushing or closed.
    PushResult ForcePush(StreamItem item);
    // Waits until a Push would not wait (or the queue is flushing or closed), for a
    // producer that makes its next sample only once it can be queued.
    void WaitForRoom();

    // For a producer that feeds several queues and waits for room in one while
    // another may run dry (a demultiplexer): it reads Nudges(), looks at the other
    // queues, and then waits with WaitForRoomOrNudge, which returns early once
    // Nudge has been called since that reading (or after timeout). OnEmptied gives
    // what the worker calls, outside the lock, each time it takes the last queued
    // item; set it while no worker runs.
    std::uint64_t Nudges() const;
    void Nudge();
    void WaitForRoomOrNudge(std::uint64_t nudgesSeen, std::chrono::milliseconds timeout);
    void OnEmptied(std::function<void()> emptied);

    // Waits for the next item; nullopt once the queue is closed. The worker calls
    // ItemDone when it has finished with the item.
    std::optional<StreamItem> Pop();
    void ItemDone();

    void Flush();        // drop all, refuse pushes until Resume
    void Resume();       // accept pushes again after Flush
    void Close();        // drop all, refuse pushes, end Pop
    void Open();         // empty and accepting, for a new run
    void WaitIdle();     // until the worker is not inside an item

    std::size_t Size() const;
    bool Full() const;
    bool Busy() const;   // the worker is inside an item

private:
    bool FullLocked() const;
    // Not full, and down to half the items or half the bytes.
    bool HalfEmptyLocked() const;
    void ClearLocked();
    void WakeAllLocked();

    const std::size_t capacity_;
    const std::size_t byteLimit_;
    std::size_t bytes_ = 0;  // payload bytes of the queued samples
    mutable std::mutex mutex_;
    // Each wait has its own condition, so that a change wakes only threads it can let
    // on: the worker waiting for an item, a producer waiting for room, a flush
    // waiting for the worker to be idle.
    std::condition_variable itemQueued_;
    std::condition_variable roomMade_;
    std::condition_variable idle_;
    std::deque<StreamItem> items_;
    std::uint64_t nudges_ = 0;
    std::function<void()> emptied_;
    bool flushing_ = false;
    bool closed_ = true;
    bool busy_ = false;
};

}  // namespace vantaro
