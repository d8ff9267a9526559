// The sample grabber (CLSID_SampleGrabber): a filter that lets every sample of one
// stream pass and shows it to the application on the way (ISampleGrabber).
//
//  - Types: the input takes what SetMediaType asks (anything without a wish). When
//    the wish is a raw picture layout (RGB32 or I420) and the upstream picture is in
//    another one, the input takes the upstream picture and each one is converted to
//    the asked layout at its own size; otherwise samples pass unchanged, the very
//    same buffers, and the output offers the input's type.
//  - Each sample passed on is first kept (SetBufferSamples: a reference, no copy)
//    and handed to the callback, if any, then delivered downstream.
//  - A sample that carries a new type (a picture size change) changes the type
//    passed on from there: GetConnectedMediaType answers it, converted pictures
//    follow it, and the converted sample carries the converted type.
//  - One-shot: the first sample passed on ends the stream until the next run or flush.
#pragma once

#include "platform/dshow/base/TransformBase.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoScaler.h"
#include "platform/dshow/interfaces/GrabberInterfaces.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace vantaro {

class SampleGrabber : public TransformBase, public ISampleGrabber {
public:
    SampleGrabber();
    ~SampleGrabber() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return TransformBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return TransformBase::AddRef(); }
    ULONG Release() override { return TransformBase::Release(); }

    // ISampleGrabber
    HRESULT SetOneShot(BOOL OneShot) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE* pType) override;
    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* pType) override;
    HRESULT SetBufferSamples(BOOL BufferThem) override;
    HRESULT GetCurrentBuffer(LONG* pBufferSize, LONG* pBuffer) override;
    HRESULT GetCurrentSample(SamplePtr* ppSample) override;
    HRESULT SetCallback(ISampleGrabberCB* pCallback, LONG WhichMethodToCallback) override;

    HRESULT ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

protected:
    void* QueryOther(REFIID riid) override;

    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    HRESULT StartStreaming() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Flush() override;

private:
    // The converted picture of `sample`, in the asked layout; null when it cannot be made.
    SamplePtr Convert(const SamplePtr& sample);
    // Takes the new type a sample carries; false when it cannot be passed on.
    bool TakeType(const AM_MEDIA_TYPE& in);
    // The type the output passes on for an input of type `in` (converted or not).
    HRESULT PassedType(const AM_MEDIA_TYPE& in, AM_MEDIA_TYPE* out) const;
    void Grab(const SamplePtr& sample);

    mutable std::mutex mutex_;  // the settings and the kept sample
    AM_MEDIA_TYPE wish_{};      // GUID_NULL members: any
    bool oneShot_ = false;
    bool buffer_ = false;
    SamplePtr kept_;
    AM_MEDIA_TYPE changed_{};  // the type passed on since a sample changed it (no major type before)
    ComPtr<ISampleGrabberCB> callback_;
    LONG method_ = 0;

    // The stream's own (under the stream lock).
    std::optional<VideoFormat> from_;  // set when pictures are converted
    std::optional<VideoFormat> to_;
    VideoScaler scaler_;
    bool shotTaken_ = false;
    std::atomic<REFERENCE_TIME> segmentStart_{0};
};

// A raw picture type of ours: RGB32 (top row first) or I420 at width × height.
HRESULT MakeRawVideoType(const GUID& subtype, int width, int height, REFERENCE_TIME frameTime, AM_MEDIA_TYPE* mt);

}  // namespace vantaro
