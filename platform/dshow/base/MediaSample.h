// One unit of media pushed from an output pin to the input pin it is connected to:
// a compressed packet, a decoded picture or a block of sound.
//
// Times are stream times in 100-ns units, relative to the start of the current
// segment (NewSegment): after a seek they start again near zero. A sample may
// carry no times (a decoder that cannot tell); renderers then show it at once.
//
// Samples travel as SamplePtr (shared) so that a queue, a decoder and a renderer
// that keeps the last picture for repainting can hold the same buffer without a
// copy. A sample is filled by one thread and only read after it is delivered.
//
// The payload lives in one block that only grows: a sample reused for the next
// frame (SamplePool) keeps its memory, and Allocate sizes it for a writer that
// overwrites every byte, without clearing it first.
//
// A decoded picture can travel without a copy: the sample then shares the planes of
// memory someone else owns (SharePlanes), and its own bytes are packed from them only
// when someone asks for the bytes. A renderer reading the planes, or passing the
// picture over, never pays for that copy.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace vantaro {

// The planes of a picture in memory the sample does not own, kept alive by `owner`.
struct SharedPlanes {
    const BYTE* data[4] = {nullptr, nullptr, nullptr, nullptr};
    int strides[4] = {0, 0, 0, 0};
    int pixelFormat = -1;  // in FFmpeg's numbering
    int width = 0;
    int height = 0;
    std::shared_ptr<const void> owner;
};

class MediaSample {
public:
    MediaSample() = default;
    // A payload of size zero bytes.
    explicit MediaSample(std::size_t size);
    ~MediaSample();
    MediaSample(const MediaSample&) = delete;
    MediaSample& operator=(const MediaSample&) = delete;

    // The payload; a sample sharing planes packs them into it on the first call. The
    // writable pointer also ends the sharing, so that what is written through it is
    // what every later reader sees, never the shared planes underneath.
    BYTE* GetPointer() {
        EndSharing();
        return data_.get();
    }
    const BYTE* GetPointer() const {
        PackIfPending();
        return data_.get();
    }
    std::size_t GetSize() const { return size_; }
    // Changes the payload size; new bytes are zero, old bytes are kept.
    void SetSize(std::size_t size);
    // Changes the payload size for a writer that then overwrites all of it: the
    // content is undefined until written. Uses the memory the sample already
    // has when it is large enough.
    void Allocate(std::size_t size);
    // Replaces the payload with a copy of size bytes at data.
    void Assign(const BYTE* data, std::size_t size);
    // The bytes the payload can grow to without new memory.
    std::size_t GetCapacity() const { return capacity_; }
    // Shares a picture's planes instead of copying them: the payload is `size` bytes
    // that `pack` writes from the planes when GetPointer is first called (on any
    // thread; once). Allocate, Assign, SetSize and Reset end the sharing.
    void SharePlanes(std::size_t size, SharedPlanes planes, std::function<void(BYTE*)> pack);
    // The shared planes, or null for a sample holding its bytes only.
    const SharedPlanes* Planes() const { return planes_ ? planes_.get() : nullptr; }

    // False when the sample carries no time stamps.
    bool GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const;
    void SetTime(REFERENCE_TIME start, REFERENCE_TIME stop);
    void ClearTime() { hasTime_ = false; }
    bool HasTime() const { return hasTime_; }
    REFERENCE_TIME Start() const { return start_; }
    REFERENCE_TIME Stop() const { return stop_; }

    // A sync point can be decoded without earlier samples (a key frame).
    bool IsSyncPoint() const { return syncPoint_; }
    void SetSyncPoint(bool value) { syncPoint_ = value; }
    // The first sample after a seek, a flush or a gap in the data.
    bool IsDiscontinuity() const { return discontinuity_; }
    void SetDiscontinuity(bool value) { discontinuity_ = value; }

    // A format change: from this sample on, the stream has this type (for
    // example a new picture size). nullptr on ordinary samples.
    const AM_MEDIA_TYPE* GetMediaType() const { return mediaType_.get(); }
    HRESULT SetMediaType(const AM_MEDIA_TYPE& mt);

    // Back to an empty sample without times, flags or type, keeping its memory
    // for the next payload.
    void Reset();

private:
    struct TypeDeleter {
        void operator()(AM_MEDIA_TYPE* mt) const;
    };
    // Makes room for size bytes, keeping the first keep bytes of the payload.
    void Reserve(std::size_t size, std::size_t keep);
    void PackIfPending() const {
        if (packPending_.load(std::memory_order_acquire)) Pack();
    }
    void Pack() const;
    void EndSharing();
    // Forgets the shared planes without packing them (the payload is rewritten).
    void DropShared();

    std::unique_ptr<AM_MEDIA_TYPE, TypeDeleter> mediaType_;
    // Mutable: packing the shared planes on a reader's first GetPointer fills the
    // payload the sample stands for, it does not change it.
    mutable std::unique_ptr<BYTE[]> data_;
    std::size_t size_ = 0;
    mutable std::size_t capacity_ = 0;
    std::unique_ptr<SharedPlanes> planes_;
    mutable std::function<void(BYTE*)> pack_;
    mutable std::atomic<bool> packPending_{false};
    mutable std::mutex packMutex_;
    REFERENCE_TIME start_ = 0;
    REFERENCE_TIME stop_ = 0;
    bool hasTime_ = false;
    bool syncPoint_ = false;
    bool discontinuity_ = false;
};

using SamplePtr = std::shared_ptr<MediaSample>;

}  // namespace vantaro
