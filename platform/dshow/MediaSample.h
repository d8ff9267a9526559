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
#pragma once

#include "FilterInterfaces.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vantaro {

class MediaSample {
public:
    MediaSample() = default;
    explicit MediaSample(std::size_t size) : data_(size) {}
    ~MediaSample();
    MediaSample(const MediaSample&) = delete;
    MediaSample& operator=(const MediaSample&) = delete;

    BYTE* GetPointer() { return data_.data(); }
    const BYTE* GetPointer() const { return data_.data(); }
    std::size_t GetSize() const { return data_.size(); }
    // Changes the payload size; new bytes are zero, old bytes are kept.
    void SetSize(std::size_t size) { data_.resize(size); }
    // Replaces the payload with a copy of size bytes at data.
    void Assign(const BYTE* data, std::size_t size) { data_.assign(data, data + size); }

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

private:
    struct TypeDeleter {
        void operator()(AM_MEDIA_TYPE* mt) const;
    };
    std::unique_ptr<AM_MEDIA_TYPE, TypeDeleter> mediaType_;
    std::vector<BYTE> data_;
    REFERENCE_TIME start_ = 0;
    REFERENCE_TIME stop_ = 0;
    bool hasTime_ = false;
    bool syncPoint_ = false;
    bool discontinuity_ = false;
};

using SamplePtr = std::shared_ptr<MediaSample>;

}  // namespace vantaro
