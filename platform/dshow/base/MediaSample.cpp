/*
 * Keeps a payload either as bytes in data_ or as borrowed planes with a pack_ callback that can
 * still produce those bytes. packPending_ says the callback has yet to run, and packMutex_ makes
 * racing const readers run it once. Sharing ends in one of two ways: EndSharing packs first
 * because the old bytes still count, while DropShared discards them because they are about to be
 * replaced.
 */
#include "platform/dshow/base/MediaSample.h"

#include "platform/dshow/base/MediaType.h"

#include <cstring>

namespace vantaro {

void MediaSample::TypeDeleter::operator()(AM_MEDIA_TYPE* mt) const { DeleteMediaType(mt); }

MediaSample::MediaSample(std::size_t size) { SetSize(size); }

MediaSample::~MediaSample() = default;

void MediaSample::Reserve(std::size_t size, std::size_t keep) {
    if (size <= capacity_) return;
    // new BYTE[n] leaves the bytes uninitialised: callers clear or overwrite them.
    std::unique_ptr<BYTE[]> bigger(new BYTE[size]);
    if (keep > 0) std::memcpy(bigger.get(), data_.get(), keep);
    data_ = std::move(bigger);
    capacity_ = size;
}

void MediaSample::SharePlanes(std::size_t size, SharedPlanes planes, std::function<void(BYTE*)> pack) {
    EndSharing();
    size_ = size;
    planes_ = std::make_unique<SharedPlanes>(std::move(planes));
    pack_ = std::move(pack);
    packPending_.store(true, std::memory_order_release);
}

void MediaSample::Pack() const {
    std::lock_guard lock(packMutex_);
    // A reader that lost the race finds the work done; relaxed is enough because the mutex orders
    // it.
    if (!packPending_.load(std::memory_order_relaxed)) return;
    if (size_ > capacity_) {
        data_.reset(new BYTE[size_]);
        capacity_ = size_;
    }
    if (pack_) pack_(data_.get());
    pack_ = nullptr;
    // Stored last with release, so a reader that sees false through acquire also sees the packed
    // bytes.
    packPending_.store(false, std::memory_order_release);
}

// The payload becomes the sample's own bytes again (packed first if a reader may
// still want them).
void MediaSample::EndSharing() {
    if (!planes_) return;
    PackIfPending();
    planes_.reset();
}

void MediaSample::SetSize(std::size_t size) {
    EndSharing();
    // Growing from 4 to 10 bytes keeps 4 and zeroes 6. Shrinking keeps the memory, and growing
    // back zeroes the tail again.
    Reserve(size, size_);
    if (size > size_) std::memset(data_.get() + size_, 0, size - size_);
    size_ = size;
}

void MediaSample::Allocate(std::size_t size) {
    DropShared();
    Reserve(size, 0);
    size_ = size;
}

void MediaSample::Assign(const BYTE* data, std::size_t size) {
    Allocate(size);
    if (size > 0) std::memcpy(data_.get(), data, size);
}

HRESULT MediaSample::SetMediaType(const AM_MEDIA_TYPE& mt) {
    AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
    if (!copy) return E_OUTOFMEMORY;
    mediaType_.reset(copy);
    return S_OK;
}

void MediaSample::DropShared() {
    planes_.reset();
    pack_ = nullptr;
    packPending_.store(false, std::memory_order_relaxed);
}

void MediaSample::Reset() {
    DropShared();
    mediaType_.reset();
    size_ = 0;
    start_ = stop_ = 0;
    hasTime_ = syncPoint_ = discontinuity_ = false;
}

bool MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const {
    if (!hasTime_) return false;
    if (start) *start = start_;
    if (stop) *stop = stop_;
    return true;
}

void MediaSample::SetTime(REFERENCE_TIME start, REFERENCE_TIME stop) {
    start_ = start;
    // A stop before the start becomes an empty interval: 500 and 300 are stored as 500 and 500.
    stop_ = stop < start ? start : stop;
    hasTime_ = true;
}

}  // namespace vantaro
