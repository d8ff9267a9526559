/*
 * Lets a stream through while keeping samples or showing them to a callback, and converts pictures
 * whose type does not match the wish. PassedType works out the outgoing type for negotiation, for
 * the application and for type changes in mid-stream. SetInputType and TakeType fill from_ and
 * to_, and a filled from_ is what sends ProcessSample through Convert. There a new type is taken
 * first, then the picture is converted, grabbed and delivered. mutex_ guards what application
 * calls and streaming share, and is let go before callbacks and delivery.
 */
#include "platform/dshow/filters/grabber/SampleGrabber.h"

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <cstring>

namespace vantaro {

namespace {

// A couple of samples between the grabber and the next filter: the grabber does no
// work of its own worth queueing for.
constexpr std::size_t kQueue = 2;

constexpr DWORD kFourccI420 = 0x30323449;

bool IsRawLayout(const GUID& subtype) { return subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_I420; }

// The picture `from` becomes in the layout `subtype`.
std::optional<VideoFormat> LayoutFormat(const GUID& subtype, const VideoFormat& from) {
    // Builds a whole media type and reads it back, so that the layout agrees with the type
    // MakeRawVideoType gives the output.
    AM_MEDIA_TYPE mt{};
    if (FAILED(MakeRawVideoType(subtype, from.width, from.height, 0, &mt))) return std::nullopt;
    auto format = ReadVideoFormat(mt);
    FreeMediaType(mt);
    return format;
}

}  // namespace

HRESULT MakeRawVideoType(const GUID& subtype, int width, int height, REFERENCE_TIME frameTime, AM_MEDIA_TYPE* mt) {
    // What *mt held is overwritten, not freed, so it must own no format block; on success the
    // caller has a new one to free.
    if (!mt) return E_POINTER;
    if (!IsRawLayout(subtype) || width <= 0 || height <= 0) return E_INVALIDARG;
    const bool rgb = subtype == MEDIASUBTYPE_RGB32;
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = subtype;
    mt->formattype = FORMAT_VideoInfo;
    mt->bFixedSizeSamples = TRUE;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER)));
    if (!vih) return E_OUTOFMEMORY;
    *vih = VIDEOINFOHEADER{};
    vih->AvgTimePerFrame = frameTime;
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = rgb ? -height : height;  // RGB32 top row first
    vih->bmiHeader.biBitCount = rgb ? 32 : 12;
    vih->bmiHeader.biCompression = rgb ? BI_RGB : kFourccI420;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // The I420 chroma planes round odd sizes up: 5 × 3 takes 15 luma bytes and two planes of 3 ×
    // 2, 27 in all.
    const std::size_t size = rgb ? w * h * 4 : w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(size);
    mt->lSampleSize = static_cast<ULONG>(size);
    return S_OK;
}

SampleGrabber::SampleGrabber() : TransformBase(CLSID_SampleGrabber, kQueue) {}

SampleGrabber::~SampleGrabber() {
    FreeMediaType(wish_);
    FreeMediaType(changed_);
}

void* SampleGrabber::QueryOther(REFIID riid) {
    if (ISampleGrabber::Implements(riid)) return static_cast<ISampleGrabber*>(this);
    return nullptr;
}

// ---- ISampleGrabber ----------------------------------------------------------------

HRESULT SampleGrabber::SetOneShot(BOOL OneShot) {
    std::lock_guard lock(mutex_);
    oneShot_ = OneShot != FALSE;
    return S_OK;
}

HRESULT SampleGrabber::SetMediaType(const AM_MEDIA_TYPE* pType) {
    // The wish decides whether pictures are converted and what the output offers, so it cannot
    // change under a connection. A null pType clears it.
    if (Input()->IsConnected()) return VFW_E_ALREADY_CONNECTED;
    std::lock_guard lock(mutex_);
    FreeMediaType(wish_);
    wish_ = AM_MEDIA_TYPE{};
    return pType ? CopyMediaType(&wish_, pType) : S_OK;
}

HRESULT SampleGrabber::GetConnectedMediaType(AM_MEDIA_TYPE* pType) {
    if (!pType) return E_POINTER;
    if (!Input()->IsConnected()) return VFW_E_NOT_CONNECTED;
    std::lock_guard lock(mutex_);
    // A type brought by a sample goes before the one agreed at connection.
    if (changed_.majortype != GUID_NULL) return CopyMediaType(pType, &changed_);
    return PassedType(Input()->MediaType(), pType);
}

HRESULT SampleGrabber::SetBufferSamples(BOOL BufferThem) {
    std::lock_guard lock(mutex_);
    buffer_ = BufferThem != FALSE;
    // The sample goes too, so that GetCurrentSample fails from here on instead of answering an old
    // picture.
    if (!buffer_) kept_ = nullptr;
    return S_OK;
}

HRESULT SampleGrabber::GetCurrentBuffer(LONG* pBufferSize, LONG* pBuffer) {
    if (!pBufferSize) return E_POINTER;
    SamplePtr kept;
    {
        std::lock_guard lock(mutex_);
        if (!buffer_ || !kept_) return VFW_E_WRONG_STATE;
        // The reference keeps the sample alive, so the copy below runs without the lock and
        // streaming can replace kept_ meanwhile.
        kept = kept_;
    }
    const MediaSample& sample = *kept;
    const auto size = static_cast<LONG>(sample.GetSize());
    // A null pBuffer asks for the size only. The kept sample may change before the second call,
    // which fails with E_OUTOFMEMORY if the new one is larger than the buffer.
    if (!pBuffer) {
        *pBufferSize = size;
        return S_OK;
    }
    if (*pBufferSize < size) return E_OUTOFMEMORY;
    std::memcpy(pBuffer, sample.GetPointer(), static_cast<std::size_t>(size));
    *pBufferSize = size;
    return S_OK;
}

HRESULT SampleGrabber::GetCurrentSample(SamplePtr* ppSample) {
    if (!ppSample) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (!kept_) return VFW_E_WRONG_STATE;
    *ppSample = kept_;
    return S_OK;
}

HRESULT SampleGrabber::SetCallback(ISampleGrabberCB* pCallback, LONG WhichMethodToCallback) {
    if (WhichMethodToCallback != 0 && WhichMethodToCallback != 1) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    callback_ = ComPtr<ISampleGrabberCB>(pCallback);
    method_ = WhichMethodToCallback;
    return S_OK;
}

// ---- types -----------------------------------------------------------------------

HRESULT SampleGrabber::CheckInputType(const AM_MEDIA_TYPE& mt) {
    std::lock_guard lock(mutex_);
    if (MediaTypeMatches(wish_, mt)) return S_OK;
    // Another picture layout than the one asked: taken when it can be converted.
    if (wish_.majortype == MEDIATYPE_Video && IsRawLayout(wish_.subtype) && ReadVideoFormat(mt)) return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

// Call with mutex_ held, as it reads wish_. An input that matches the wish is copied as it is;
// another picture becomes the wished layout at the same size, with its frame time carried over.
// The caller frees *out.
HRESULT SampleGrabber::PassedType(const AM_MEDIA_TYPE& in, AM_MEDIA_TYPE* out) const {
    if (MediaTypeMatches(wish_, in)) return CopyMediaType(out, &in);
    auto format = ReadVideoFormat(in);
    if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
    REFERENCE_TIME frameTime = 0;
    if (in.formattype == FORMAT_VideoInfo && in.cbFormat >= sizeof(VIDEOINFOHEADER))
        frameTime = reinterpret_cast<const VIDEOINFOHEADER*>(in.pbFormat)->AvgTimePerFrame;
    if (in.formattype == FORMAT_VideoInfo2 && in.cbFormat >= sizeof(VIDEOINFOHEADER2))
        frameTime = reinterpret_cast<const VIDEOINFOHEADER2*>(in.pbFormat)->AvgTimePerFrame;
    return MakeRawVideoType(wish_.subtype, format->width, format->height, frameTime, out);
}

HRESULT SampleGrabber::CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) {
    AM_MEDIA_TYPE passed{};
    HRESULT hr;
    {
        std::lock_guard lock(mutex_);
        hr = PassedType(Input()->MediaType(), &passed);
    }
    if (SUCCEEDED(hr)) hr = MediaTypeMatches(mt, passed) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    FreeMediaType(passed);
    return hr;
}

HRESULT SampleGrabber::GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) {
    if (index > 0) return VFW_S_NO_MORE_ITEMS;
    std::lock_guard lock(mutex_);
    return PassedType(Input()->MediaType(), mt);
}

HRESULT SampleGrabber::SetInputType(const AM_MEDIA_TYPE& mt) {
    std::lock_guard lock(mutex_);
    from_.reset();
    to_.reset();
    // Leaving from_ empty is the sign for ProcessSample to pass the samples on untouched.
    if (MediaTypeMatches(wish_, mt)) return S_OK;
    from_ = ReadVideoFormat(mt);
    if (from_) to_ = LayoutFormat(wish_.subtype, *from_);
    return from_ && to_ ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

void SampleGrabber::ClearInputType() {
    std::lock_guard lock(mutex_);
    from_.reset();
    to_.reset();
    kept_ = nullptr;
    // Left behind, this type would be reported by GetConnectedMediaType for the next connection.
    FreeMediaType(changed_);
    changed_ = AM_MEDIA_TYPE{};
}

bool SampleGrabber::TakeType(const AM_MEDIA_TYPE& in) {
    AM_MEDIA_TYPE passed{};
    std::lock_guard lock(mutex_);
    if (FAILED(PassedType(in, &passed))) return false;
    if (from_) {
        from_ = ReadVideoFormat(in);
        to_ = from_ ? LayoutFormat(wish_.subtype, *from_) : std::nullopt;
        if (!from_ || !to_) {
            FreeMediaType(passed);
            return false;
        }
    }
    // changed_ takes over the format block of passed, which is therefore not freed here.
    FreeMediaType(changed_);
    changed_ = passed;
    return true;
}

// ---- streaming -------------------------------------------------------------------

HRESULT SampleGrabber::StartStreaming() {
    shotTaken_ = false;
    return S_OK;
}

void SampleGrabber::Flush() { shotTaken_ = false; }

HRESULT SampleGrabber::ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    segmentStart_ = start;
    return TransformBase::ReceiveNewSegment(pin, start, stop, rate);
}

SamplePtr SampleGrabber::Convert(const SamplePtr& sample) {
    auto picture = SamplePicture(*from_, *sample);
    if (!picture) return nullptr;
    auto out = std::make_shared<MediaSample>();
    out->Allocate(to_->ImageSize());
    auto target = DescribePicture(*to_, out->GetPointer(), out->GetSize());
    // to_ was made at the size of from_, so one rectangle serves both ends.
    const RECT all{0, 0, from_->width, from_->height};
    if (!target || !scaler_.Scale(*picture, all, *target, all)) return nullptr;
    if (sample->HasTime()) out->SetTime(sample->Start(), sample->Stop());
    // The type on the incoming sample describes the upstream layout; the new sample needs the
    // outgoing one, which TakeType has just left in changed_.
    if (sample->GetMediaType()) {
        std::lock_guard lock(mutex_);
        if (FAILED(out->SetMediaType(changed_))) return nullptr;
    }
    out->SetSyncPoint(sample->IsSyncPoint());
    out->SetDiscontinuity(sample->IsDiscontinuity());
    return out;
}

void SampleGrabber::Grab(const SamplePtr& sample) {
    // Copied under the lock and called outside it: the callback may then call the grabber's own
    // methods without a deadlock, and the counted pointer keeps it alive if SetCallback replaces
    // it meanwhile.
    ComPtr<ISampleGrabberCB> callback;
    LONG method = 0;
    {
        std::lock_guard lock(mutex_);
        if (buffer_) kept_ = sample;
        callback = callback_;
        method = method_;
    }
    if (!callback) return;
    // Seconds, with the segment's start added: a segment at 20,000,000 and a sample at 5,000,000
    // give 2.5. A sample without a time gets the segment's start.
    const double time = static_cast<double>(segmentStart_.load() + (sample->HasTime() ? sample->Start() : 0)) / 1e7;
    if (method == 0) {
        callback->SampleCB(time, sample.get());
    } else {
        callback->BufferCB(time, sample->GetPointer(), static_cast<LONG>(sample->GetSize()));
    }
}

HRESULT SampleGrabber::ProcessSample(const SamplePtr& sample) {
    // S_FALSE is DirectShow's answer that no more samples are wanted; it holds until
    // StartStreaming or Flush clears the flag.
    if (shotTaken_) return S_FALSE;
    if (const AM_MEDIA_TYPE* mt = sample->GetMediaType(); mt && !TakeType(*mt)) return VFW_E_TYPE_NOT_ACCEPTED;
    SamplePtr passed = sample;
    if (from_) {
        // A picture that cannot be converted is a broken stream, not one to pass on.
        passed = Convert(sample);
        if (!passed) return E_FAIL;
    }
    Grab(passed);
    HRESULT hr = Output()->Deliver(passed);
    bool oneShot;
    {
        std::lock_guard lock(mutex_);
        oneShot = oneShot_;
    }
    // Only a successful delivery uses up the shot; after a failed one the next sample can still be
    // it.
    if (oneShot && SUCCEEDED(hr)) {
        shotTaken_ = true;
        Output()->DeliverEndOfStream();
        return S_FALSE;
    }
    return hr;
}

}  // namespace vantaro
