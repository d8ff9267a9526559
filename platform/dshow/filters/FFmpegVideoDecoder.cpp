/*
 * Decodes compressed video packets with libavcodec in a filter with one input and one output pin.
 * Connecting the input stores its parameter block, picture size and frame time, and the output
 * types are built from these. OnActive opens a Codec from the stored block. ReceiveSample then
 * feeds packets to its session, and DeliverFrame copies or converts a decoded picture into a
 * pooled sample for the output pin. codecMutex_ guards codec_ between streaming calls, flushes and
 * deactivation.
 */
#include "FFmpegVideoDecoder.h"

#include "DecoderSession.h"
#include "platform/dshow/Errors.h"
#include "platform/dshow/EventCodes.h"
#include "platform/dshow/InputPinBase.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/OutputPinBase.h"
#include "platform/dshow/SamplePool.h"
#include "platform/dshow/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace vantaro {

namespace {

constexpr std::size_t kFrameQueue = 4;  // decoded pictures waiting for the renderer
// Pictures in flight: the queue, one with the renderer, one kept for repainting,
// one being filled.
constexpr std::size_t kPooledFrames = kFrameQueue + 3;
constexpr DWORD kFourccI420 = 0x30323449;

// Returns a view into the type's own format block, so it is valid only as long as that block. The
// fixed part has to be known to fit before cbExtradata can be read, hence two size checks.
const CODEC_FORMAT* CodecFormatOf(const AM_MEDIA_TYPE& mt) {
    if (mt.formattype != FORMAT_CodecParameters || !mt.pbFormat || mt.cbFormat < sizeof(CODEC_FORMAT)) return nullptr;
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    if (mt.cbFormat < sizeof(CODEC_FORMAT) + f->cbExtradata) return nullptr;
    return f;
}

}  // namespace

// What exists only while the filter is active. OnActive makes a new one, so the first picture
// after activation is marked as a discontinuity. The scaler is a plain C pointer and needs the
// destructor to free it; null is fine there.
struct FFmpegVideoDecoder::Codec {
    explicit Codec(FilterBase& owner) : session(owner, DecoderSession::KeyFrames::Mark) {}
    ~Codec() { sws_freeContext(scaler); }
    DecoderSession session;
    SwsContext* scaler = nullptr;
    SamplePool pictures{kPooledFrames};
    bool discontinuity = true;
};

FFmpegVideoDecoder::FFmpegVideoDecoder() : FilterBase(CLSID_FFmpegVideoDecoder) {
    auto input = std::make_unique<InputPinBase>(this, u"Input");
    auto output = std::make_unique<OutputPinBase>(this, u"Output", kFrameQueue);
    // The raw pointers are taken before the moves below empty the unique_ptrs. They serve to tell
    // the pins apart and to deliver, not to own.
    input_ = input.get();
    output_ = output.get();
    AddPin(std::move(input));
    AddPin(std::move(output));
}

FFmpegVideoDecoder::~FFmpegVideoDecoder() {
    // Done in this body because codec_ and its mutex still exist here and virtual calls still
    // reach this class's overrides; in the base destructor neither would hold.
    Shutdown();
    RemovePins();
}

// On success the caller owns the format block and releases it with FreeMediaType, as DeliverFrame
// does.
HRESULT FFmpegVideoDecoder::MakeOutputType(const GUID& subtype, LONG width, LONG height, AM_MEDIA_TYPE* mt) const {
    *mt = AM_MEDIA_TYPE{};
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER)));
    if (!vih) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = subtype;
    mt->formattype = FORMAT_VideoInfo;
    mt->bFixedSizeSamples = TRUE;
    mt->bTemporalCompression = FALSE;
    *vih = VIDEOINFOHEADER{};
    vih->rcSource = RECT{0, 0, width, height};
    vih->rcTarget = vih->rcSource;
    vih->AvgTimePerFrame = frameTime_;
    BITMAPINFOHEADER& bmi = vih->bmiHeader;
    bmi.biWidth = width;
    if (subtype == MEDIASUBTYPE_I420) {
        bmi.biHeight = height;
        bmi.biBitCount = 12;
        bmi.biCompression = kFourccI420;
        // Chroma sides round up so that odd sizes keep their last column and row: 5×3 gives 3×2 =
        // 6 bytes per chroma plane and 15 + 12 = 27 in all. DeliverFrame sizes its buffer by the
        // same rule.
        LONG chroma = ((width + 1) / 2) * ((height + 1) / 2);
        bmi.biSizeImage = static_cast<DWORD>(width * height + 2 * chroma);
    } else {
        bmi.biHeight = -height;
        bmi.biBitCount = 32;
        bmi.biCompression = BI_RGB;
        bmi.biSizeImage = static_cast<DWORD>(width * height * 4);
    }
    mt->lSampleSize = bmi.biSizeImage;
    return S_OK;
}

HRESULT FFmpegVideoDecoder::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
    if (pin == input_) {
        const CODEC_FORMAT* f = CodecFormatOf(mt);
        if (mt.subtype != MEDIASUBTYPE_CodecPacket || !f) return VFW_E_TYPE_NOT_ACCEPTED;
        if (f->mediaKind != 0 || f->width <= 0 || f->height <= 0) return VFW_E_TYPE_NOT_ACCEPTED;
        return avcodec_find_decoder(static_cast<AVCodecID>(f->codecId)) ? S_OK : VFW_E_NO_DECOMPRESSOR;
    }
    // The output size comes from the input's parameters, so there is nothing to compare with
    // before the input is connected.
    if (!input_->IsConnected()) return VFW_E_NOT_CONNECTED;
    if (mt.subtype != MEDIASUBTYPE_I420 && mt.subtype != MEDIASUBTYPE_RGB32) return VFW_E_TYPE_NOT_ACCEPTED;
    if (mt.formattype != FORMAT_VideoInfo || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    // The sign flip admits top-down RGB32 only: biHeight -480 becomes 480 and can match, while a
    // bottom-up 480 becomes -480 and is refused. DeliverFrame writes the top row first.
    LONG height = mt.subtype == MEDIASUBTYPE_RGB32 ? -vih->bmiHeader.biHeight : vih->bmiHeader.biHeight;
    if (vih->bmiHeader.biWidth != width_ || height != height_) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT FFmpegVideoDecoder::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    // VFW_S_NO_MORE_ITEMS is a success code, so a caller has to compare for it; SUCCEEDED alone
    // does not show that mt was left unfilled.
    if (pin != output_ || !input_->IsConnected() || index < 0 || index > 1) return VFW_S_NO_MORE_ITEMS;
    return MakeOutputType(index == 0 ? MEDIASUBTYPE_I420 : MEDIASUBTYPE_RGB32, width_, height_, mt);
}

HRESULT FFmpegVideoDecoder::ConnectPin(PinBase* pin, IPin*) {
    const AM_MEDIA_TYPE& mt = pin->MediaType();
    if (pin == input_) {
        const CODEC_FORMAT* f = CodecFormatOf(mt);
        if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
        if (HRESULT hr = DecoderSession::CheckHeader(*f); FAILED(hr)) return hr;
        // OnActive reads the parameters and extradata from this copy, so it does not depend on the
        // pin's media type.
        format_.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
        width_ = f->width;
        height_ = f->height;
        // In 100 ns units, rounded down: 30000/1001 gives 333666 and 25/1 gives 400000. Zero means
        // the rate is unknown.
        frameTime_ = f->frameRateNum > 0 ? 10000000LL * f->frameRateDen / f->frameRateNum : 0;
    } else {
        outputSubtype_ = mt.subtype;
    }
    return S_OK;
}

void FFmpegVideoDecoder::DisconnectPin(PinBase* pin) {
    if (pin == input_) {
        // An empty format_ is what tells OnActive that there is no input.
        format_.clear();
        width_ = height_ = 0;
    }
}

HRESULT FFmpegVideoDecoder::OnActive() {
    if (format_.empty()) return S_OK;  // not connected: nothing to decode
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(format_.data());
    auto codec = std::make_unique<Codec>(*this);
    HRESULT hr = codec->session.Open(*f, [f](AVCodecContext& ctx) {
        ctx.codec_type = AVMEDIA_TYPE_VIDEO;
        ctx.width = f->width;
        ctx.height = f->height;
        ctx.pix_fmt = static_cast<AVPixelFormat>(f->format);
        ctx.level = f->level;
        ctx.sample_aspect_ratio = AVRational{f->sampleAspectNum, f->sampleAspectDen};
        ctx.thread_count = 0;  // as many as the machine has
        // Frame threading holds pictures back, about one per thread, so they come out later than
        // their packets and the last ones only when the session is finished.
        ctx.thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    });
    if (hr != S_OK) return hr;
    // The codec is published only after it has opened. On failure the local one is destroyed and
    // codec_ stays untouched.
    std::lock_guard lock(codecMutex_);
    codec_ = std::move(codec);
    return S_OK;
}

void FFmpegVideoDecoder::OnInactive() {
    // Waits for a packet being decoded to finish before the codec goes away.
    std::lock_guard lock(codecMutex_);
    codec_.reset();
}

HRESULT FFmpegVideoDecoder::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    std::lock_guard lock(codecMutex_);
    if (!codec_) return VFW_E_WRONG_STATE;
    // DeliverFrame uses codec_ without locking and relies on the lock held here.
    return codec_->session.Send(*sample, [this] { return DeliverFrame(); });
}

// Call with codecMutex_ held and codec_ set. A skipped picture returns S_OK, so that decoding goes
// on.
HRESULT FFmpegVideoDecoder::DeliverFrame() {
    AVFrame* frame = codec_->session.Frame();
    int64_t ts = frame->best_effort_timestamp;
    REFERENCE_TIME length = frame->pkt_duration > 0 ? frame->pkt_duration : frameTime_;
    // Time 0 is the segment start. With a length of 400000, a picture at -400000 ends at 0 and is
    // dropped, while one at -200000 is kept. The minimum of 1 keeps a picture at 0 whose length is
    // unknown.
    if (ts != AV_NOPTS_VALUE && ts + std::max<REFERENCE_TIME>(length, 1) <= 0) return S_OK;  // before the segment
    if (frame->width <= 0 || frame->height <= 0) return S_OK;

    SamplePtr sample = codec_->pictures.Get();
    if (frame->width != width_ || frame->height != height_) {
        width_ = frame->width;
        height_ = frame->height;
        AM_MEDIA_TYPE mt{};
        if (SUCCEEDED(MakeOutputType(outputSubtype_, width_, height_, &mt))) {
            sample->SetMediaType(mt);
            FreeMediaType(mt);
        }
        // 1920×1080 packs to 0x04380780.
        NotifyEvent(EC_VIDEO_SIZE_CHANGED, (width_ & 0xFFFF) | ((height_ & 0xFFFF) << 16), 0);
    }

    const int w = width_;
    const int h = height_;
    const bool i420 = outputSubtype_ == MEDIASUBTYPE_I420;
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    // One copy, straight into the output layout; every byte is written below.
    sample->Allocate(i420 ? static_cast<std::size_t>(w * h + 2 * cw * ch) : static_cast<std::size_t>(w * h * 4));
    BYTE* out = sample->GetPointer();
    uint8_t* dst[4] = {out, nullptr, nullptr, nullptr};
    int dstStride[4] = {i420 ? w : w * 4, 0, 0, 0};
    if (i420) {
        dst[1] = out + w * h;
        dst[2] = dst[1] + cw * ch;
        dstStride[1] = dstStride[2] = cw;
    }
    auto format = static_cast<AVPixelFormat>(frame->format);
    // Both formats share one plane layout, so no conversion is needed. The decoder's rows may be
    // padded; copying row by row with separate strides leaves the padding out.
    if (i420 && (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P)) {
        av_image_copy_plane(dst[0], dstStride[0], frame->data[0], frame->linesize[0], w, h);
        av_image_copy_plane(dst[1], dstStride[1], frame->data[1], frame->linesize[1], cw, ch);
        av_image_copy_plane(dst[2], dstStride[2], frame->data[2], frame->linesize[2], cw, ch);
    } else {
        AVPixelFormat target = i420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
        // The call returns the same context while the formats and size stay the same, and
        // otherwise frees it and makes another, so its result must replace the old pointer. Both
        // sizes are equal: only the pixel format changes.
        codec_->scaler = sws_getCachedContext(codec_->scaler, w, h, format, w, h, target, SWS_BILINEAR,
                                              nullptr, nullptr, nullptr);
        if (!codec_->scaler) return S_OK;  // a format we cannot convert: skip the picture
        sws_scale(codec_->scaler, frame->data, frame->linesize, 0, h, dst, dstStride);
    }
    if (ts != AV_NOPTS_VALUE) sample->SetTime(ts, ts + length);
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(codec_->discontinuity);
    // Cleared only here, so a picture skipped above leaves the mark for the next one delivered.
    codec_->discontinuity = false;
    return output_->Deliver(std::move(sample));
}

HRESULT FFmpegVideoDecoder::ReceiveEndOfStream(InputPinBase*) {
    {
        std::lock_guard lock(codecMutex_);
        // Pictures the decoder still holds must go out before the end of stream does. Finish's
        // result is not looked at, so the end is passed on even if draining fails.
        if (codec_) codec_->session.Finish([this] { return DeliverFrame(); });
    }
    return output_->DeliverEndOfStream();
}

HRESULT FFmpegVideoDecoder::ReceiveEndFlush(InputPinBase*) {
    {
        std::lock_guard lock(codecMutex_);
        if (codec_) {
            // Drops held pictures and reference frames from before the flush, so that none of them
            // appear among the pictures that follow.
            avcodec_flush_buffers(codec_->session.Context());
            codec_->discontinuity = true;
        }
    }
    return output_->DeliverEndFlush();
}

}  // namespace vantaro
