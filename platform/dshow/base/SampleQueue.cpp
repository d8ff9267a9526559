/*
 * Passes items from producers to a worker under one mutex, with conditions that flushing and
 * closing also satisfy, so that blocked threads come free. The byte total rises when an item is
 * queued and falls in Pop by the figure stored in that item. The worker's cycle is Pop, work,
 * ItemDone, and WaitIdle relies on the busy mark those two calls set and clear. A new queue starts
 * closed, so Open must come before the first push.
 */
#include "platform/dshow/base/SampleQueue.h"

#include <algorithm>

namespace vantaro {

namespace {

// What the item counts for against the byte bound, kept in it for its removal.
std::size_t Count(StreamItem& item) {
    if (item.bytes == 0 && item.sample) item.bytes = item.sample->GetSize();
    return item.bytes;
}

}  // namespace

SampleQueue::SampleQueue(std::size_t capacity, std::size_t byteLimit)
    : capacity_(capacity == 0 ? 1 : capacity), byteLimit_(byteLimit) {}

bool SampleQueue::FullLocked() const {
    // At least, not equal: ForcePush can take the count past capacity_.
    if (items_.size() >= capacity_) return true;
    // An item's size is not weighed before it goes in, so the total can overshoot: with a limit of
    // 100 and 90 queued, a 50-byte item enters, making 140, and the next one waits.
    return byteLimit_ > 0 && !items_.empty() && bytes_ >= byteLimit_;
}

bool SampleQueue::HalfEmptyLocked() const {
    if (FullLocked()) return false;
    // Either measure is enough. With capacity 8 and a limit of 100, 6 items of 50 bytes together
    // pass by bytes, and 4 items of 90 bytes pass by count.
    return items_.size() * 2 <= capacity_ || (byteLimit_ > 0 && bytes_ * 2 <= byteLimit_);
}

void SampleQueue::ClearLocked() {
    items_.clear();
    bytes_ = 0;
}

void SampleQueue::WakeAllLocked() {
    itemQueued_.notify_all();
    roomMade_.notify_all();
    idle_.notify_all();
}

SampleQueue::PushResult SampleQueue::Push(StreamItem item, std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(mutex_);
    auto room = [&] { return flushing_ || closed_ || !FullLocked(); };
    if (timeout) {
        if (!roomMade_.wait_for(lock, *timeout, room)) return PushResult::TimedOut;
    } else {
        roomMade_.wait(lock, room);
    }
    // The wait also ends on a flush or close, so the reason for waking has to be checked before
    // queuing.
    if (flushing_ || closed_) return PushResult::Refused;
    bytes_ += Count(item);
    items_.push_back(std::move(item));
    itemQueued_.notify_one();  // one worker takes items
    return PushResult::Queued;
}

SampleQueue::PushResult SampleQueue::ForcePush(StreamItem item) {
    std::lock_guard lock(mutex_);
    if (flushing_ || closed_) return PushResult::Refused;
    bytes_ += Count(item);
    items_.push_back(std::move(item));
    itemQueued_.notify_one();
    return PushResult::Queued;
}

void SampleQueue::WaitForRoom() {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [&] { return flushing_ || closed_ || !FullLocked(); });
}

std::uint64_t SampleQueue::Nudges() const {
    std::lock_guard lock(mutex_);
    return nudges_;
}

void SampleQueue::Nudge() {
    std::lock_guard lock(mutex_);
    ++nudges_;
    roomMade_.notify_all();
}

void SampleQueue::WaitForRoomOrNudge(std::uint64_t nudgesSeen, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Comparing counts under the lock means a Nudge made between the caller's reading and this
    // wait still shows as a difference and is not lost.
    roomMade_.wait_for(lock, timeout, [&] { return flushing_ || closed_ || !FullLocked() || nudges_ != nudgesSeen; });
}

void SampleQueue::OnEmptied(std::function<void()> emptied) {
    std::lock_guard lock(mutex_);
    emptied_ = std::move(emptied);
}

std::optional<StreamItem> SampleQueue::Pop() {
    std::unique_lock lock(mutex_);
    itemQueued_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (closed_) return std::nullopt;
    StreamItem item = std::move(items_.front());
    items_.pop_front();
    // The min keeps the unsigned total from wrapping below zero.
    bytes_ -= std::min(bytes_, item.bytes);
    // Set under the same lock that removes the item, so WaitIdle cannot find it gone from the
    // queue while the worker still looks idle.
    busy_ = true;
    // A producer waiting for room is let on once the queue is down to half its items
    // or bytes, so that it queues several for each wake-up instead of one.
    if (HalfEmptyLocked()) roomMade_.notify_all();
    // Decided under the lock but called after unlocking, so the callback can use this queue
    // without deadlocking on its mutex.
    const bool emptied = items_.empty() && emptied_;
    lock.unlock();
    if (emptied) emptied_();
    return item;
}

void SampleQueue::ItemDone() {
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_.notify_all();
}

void SampleQueue::Flush() {
    std::lock_guard lock(mutex_);
    flushing_ = true;
    ClearLocked();
    WakeAllLocked();
}

void SampleQueue::Resume() {
    std::lock_guard lock(mutex_);
    flushing_ = false;
    WakeAllLocked();
}

void SampleQueue::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ClearLocked();
    WakeAllLocked();
}

void SampleQueue::Open() {
    std::lock_guard lock(mutex_);
    closed_ = false;
    flushing_ = false;
    busy_ = false;
    ClearLocked();
    WakeAllLocked();
}

void SampleQueue::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Queued items do not count here; without a Flush or Close first, the worker may go straight
    // on to the next one.
    idle_.wait(lock, [&] { return !busy_; });
}

std::size_t SampleQueue::Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

bool SampleQueue::Full() const {
    std::lock_guard lock(mutex_);
    return FullLocked();
}

bool SampleQueue::Busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

}  // namespace vantaro
