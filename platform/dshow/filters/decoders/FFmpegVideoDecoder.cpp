/*
 * Decodes compressed pictures and hands them on as the decoder's own planes, I420 or RGB32, with
 * caption bytes on a second pin. SetInputType predicts the output Shape from the stream's
 * description, and the types offered are built from it. While streaming, each sample goes through
 * the session to FilterDecoded, then Prepare, the stream filters and DeliverFrame, which compares
 * the real picture with shape_ and attaches a new type when they differ. format_ and
 * outputSubtype_ are set on connection and read while streaming, so the pins come before
 * StartStreaming.
 */
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"

#include "platform/dshow/filters/decoders/DecoderPage.h"
#include "platform/dshow/filters/decoders/DecoderSession.h"
#include "platform/dshow/filters/decoders/DecodingThreads.h"
#include "platform/dshow/filters/picture/VideoScaler.h"
#include "platform/dshow/filters/decoders/VideoStreamFilters.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

constexpr std::size_t kFrameQueue = 4;  // decoded pictures waiting for the renderer (two made paused seeks slower)
// ... and at most the bytes of four 8-bit 1280×720 pictures, the size the four were
// measured at: 1920×1080 queues two (6 MB less, seeks no slower, no frame late at 60
// frames a second), 3840×2160 one (37 MB less).
constexpr std::size_t kFrameQueueBytes = 4 * 1280 * 720 * 3 / 2;
// Pictures in flight: the queue, one with the renderer, one kept for repainting,
// one being filled.
constexpr std::size_t kPooledFrames = kFrameQueue + 3;
constexpr DWORD kFourccI420 = 0x30323449;

// Null unless the block holds the fixed part and all the extradata it announces; callers treat
// null as a type they cannot accept.
const CODEC_FORMAT* CodecFormatOf(const AM_MEDIA_TYPE& mt) {
    if (mt.formattype != FORMAT_CodecParameters || !mt.pbFormat || mt.cbFormat < sizeof(CODEC_FORMAT)) return nullptr;
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    if (mt.cbFormat < sizeof(CODEC_FORMAT) + f->cbExtradata) return nullptr;
    return f;
}

// Codecs whose pictures are full range by definition.
bool IsJpegFamily(int codecId) {
    switch (codecId) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_MJPEGB:
    case AV_CODEC_ID_LJPEG:
    case AV_CODEC_ID_JPEGLS:
    case AV_CODEC_ID_SP5X:
    case AV_CODEC_ID_AMV:
    case AV_CODEC_ID_SMVJPEG:
        return true;
    default:
        return false;
    }
}

bool IsRgbLayout(int pixelFormat) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
    return desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
}

// What the pixels of `subtype` mean when the decoded pictures are `colour` in
// `pixelFormat`: the decoded layout and I420 keep the stream's matrix and range (I420
// made from RGB is BT.601, limited); RGB32 is full range.
VideoColour OutputColour(const GUID& subtype, const VideoColour& colour, int pixelFormat) {
    VideoColour c = colour;
    if (subtype == MEDIASUBTYPE_I420 && IsRgbLayout(pixelFormat)) c = VideoColour{};
    if (subtype == MEDIASUBTYPE_RGB32) c.range = AVCOL_RANGE_JPEG;
    return c;
}

// The picture aspect ratio width·sar : height, reduced to fit.
void PictureAspect(int width, int height, AVRational sar, DWORD* x, DWORD* y) {
    // A ratio with a zero or negative part counts as square samples.
    if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
    int num = 0;
    int den = 0;
    // 720×576 with 16:15 samples is 11520:8640, which reduces to 4:3. The products are taken in 64
    // bits, and 0xFFFF caps both reduced terms.
    av_reduce(&num, &den, static_cast<int64_t>(width) * sar.num, static_cast<int64_t>(height) * sar.den, 0xFFFF);
    *x = static_cast<DWORD>(num > 0 ? num : width);
    *y = static_cast<DWORD>(den > 0 ? den : height);
}

// Copies only the plane pointers, so the result is good no longer than the frame it describes.
VideoPicture PictureOf(const AVFrame& frame, const VideoColour& colour) {
    VideoPicture p;
    p.layout = VideoLayout::Decoded;
    p.pixelFormat = frame.format;
    p.width = frame.width;
    p.height = frame.height;
    p.colour = colour;
    for (int i = 0; i < 4; ++i) {
        p.planes[i] = frame.data[i];
        p.strides[i] = frame.linesize[i];
    }
    return p;
}

}  // namespace

// Everything that lives from StartStreaming to StopStreaming. Key frames are marked here, unlike
// for sound, so the packet's flag follows the sample's sync point.
struct FFmpegVideoDecoder::Codec {
    Codec(FilterBase& owner, int turns, bool mirror, bool interlaced)
        : session(owner, DecoderSession::KeyFrames::Mark), filters(turns, mirror, interlaced) {}
    DecoderSession session;
    VideoStreamFilters filters;
    VideoScaler converter;  // for the I420 and RGB32 outputs
    SamplePool pictures{kPooledFrames};
    bool discontinuity = true;
};

FFmpegVideoDecoder::FFmpegVideoDecoder()
    : TransformBase(CLSID_FFmpegVideoDecoder, kFrameQueue, kFrameQueueBytes) {
    auto captions = std::make_unique<OutputPinBase>(this, u"~Line21", kFrameQueue);
    // A plain pointer, kept to tell the pins apart and to deliver captions; ownership goes to
    // AddPin.
    captions_ = captions.get();
    AddPin(std::move(captions));
}

FFmpegVideoDecoder::~FFmpegVideoDecoder() = default;

// Null until an input type is set; the pointer is good only until format_ is assigned or cleared.
const CODEC_FORMAT* FFmpegVideoDecoder::Format() const {
    return format_.empty() ? nullptr : reinterpret_cast<const CODEC_FORMAT*>(format_.data());
}

// Builds a type whose format block is a video header followed directly by a VIDEO_PICTURE_INFO
// with the exact pixel layout and colours. It serves both the types offered on connection and the
// change DeliverFrame attaches in mid-stream.
HRESULT FFmpegVideoDecoder::MakeOutputType(const GUID& subtype, const Shape& shape, AM_MEDIA_TYPE* mt) const {
    *mt = AM_MEDIA_TYPE{};
    const bool decoded = subtype == MEDIASUBTYPE_DecodedPicture;
    const std::size_t header = decoded ? sizeof(VIDEOINFOHEADER2) : sizeof(VIDEOINFOHEADER);
    BYTE* block = AllocFormatBuffer(*mt, static_cast<ULONG>(header + sizeof(VIDEO_PICTURE_INFO)));
    if (!block) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = subtype;
    mt->formattype = decoded ? FORMAT_VideoInfo2 : FORMAT_VideoInfo;
    mt->bFixedSizeSamples = TRUE;
    mt->bTemporalCompression = FALSE;
    const LONG width = shape.width;
    const LONG height = shape.height;
    BITMAPINFOHEADER bmi;
    bmi.biWidth = width;
    if (decoded) {
        // Alignment 1 gives the packed size, without the padding the decoder's rows may carry; a
        // failure is stored as 0.
        const int size = av_image_get_buffer_size(static_cast<AVPixelFormat>(shape.pixelFormat), width, height, 1);
        bmi.biHeight = height;
        bmi.biBitCount = static_cast<WORD>(
            av_get_bits_per_pixel(av_pix_fmt_desc_get(static_cast<AVPixelFormat>(shape.pixelFormat))));
        bmi.biSizeImage = static_cast<DWORD>(size > 0 ? size : 0);
    } else if (subtype == MEDIASUBTYPE_I420) {
        bmi.biHeight = height;
        bmi.biBitCount = 12;
        bmi.biCompression = kFourccI420;
        // Chroma is rounded up so that odd sizes keep their last column and row: 5×3 gives 15 luma
        // bytes and two planes of 3×2, 27 bytes in all.
        LONG chroma = ((width + 1) / 2) * ((height + 1) / 2);
        bmi.biSizeImage = static_cast<DWORD>(width * height + 2 * chroma);
    } else {
        // A negative height marks rows stored from the top down; CheckOutputType turns the sign
        // back before comparing.
        bmi.biHeight = -height;
        bmi.biBitCount = 32;
        bmi.biCompression = BI_RGB;
        bmi.biSizeImage = static_cast<DWORD>(width * height * 4);
    }
    if (decoded) {
        VIDEOINFOHEADER2 vih;
        vih.rcSource = RECT{0, 0, width, height};
        vih.rcTarget = vih.rcSource;
        vih.AvgTimePerFrame = frameTime_;
        vih.dwPictAspectRatioX = shape.aspectX;
        vih.dwPictAspectRatioY = shape.aspectY;
        vih.bmiHeader = bmi;
        std::memcpy(block, &vih, sizeof(vih));
    } else {
        VIDEOINFOHEADER vih;
        vih.rcSource = RECT{0, 0, width, height};
        vih.rcTarget = vih.rcSource;
        vih.AvgTimePerFrame = frameTime_;
        vih.bmiHeader = bmi;
        std::memcpy(block, &vih, sizeof(vih));
    }
    // The colours announced are those of the pixels as delivered, so RGB32 is full range even when
    // the stream is limited.
    const VideoColour colour = OutputColour(subtype, shape.colour, shape.pixelFormat);
    VIDEO_PICTURE_INFO info;
    info.pixelFormat = decoded ? shape.pixelFormat
                               : (subtype == MEDIASUBTYPE_I420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0);
    info.colorMatrix = colour.matrix;
    info.colorRange = colour.range;
    info.colorPrimaries = colour.primaries;
    info.colorTransfer = colour.transfer;
    info.chromaLocation = colour.chromaLocation;
    std::memcpy(block + header, &info, sizeof(info));
    mt->lSampleSize = bmi.biSizeImage;
    return S_OK;
}

HRESULT FFmpegVideoDecoder::CheckInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = CodecFormatOf(mt);
    if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_CodecPacket || !f)
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (f->mediaKind != 0 || f->width <= 0 || f->height <= 0) return VFW_E_TYPE_NOT_ACCEPTED;
    return avcodec_find_decoder(static_cast<AVCodecID>(f->codecId)) ? S_OK : VFW_E_NO_DECOMPRESSOR;
}

HRESULT FFmpegVideoDecoder::CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (pin == captions_) {
        return mt.majortype == MEDIATYPE_AUXLine21Data && mt.subtype == MEDIASUBTYPE_Line21_BytePair
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (mt.majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
    const BITMAPINFOHEADER* bmi = nullptr;
    if (mt.subtype == MEDIASUBTYPE_DecodedPicture) {
        if (mt.formattype != FORMAT_VideoInfo2 || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER2))
            return VFW_E_TYPE_NOT_ACCEPTED;
        bmi = &reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat)->bmiHeader;
    } else if (mt.subtype == MEDIASUBTYPE_I420 || mt.subtype == MEDIASUBTYPE_RGB32) {
        if (mt.formattype != FORMAT_VideoInfo || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
            return VFW_E_TYPE_NOT_ACCEPTED;
        bmi = &reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    } else {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    LONG height = mt.subtype == MEDIASUBTYPE_RGB32 ? -bmi->biHeight : bmi->biHeight;
    // Only the size is compared, against the shape predicted or last recorded; a difference in
    // pixel layout or colours does not refuse the type.
    if (bmi->biWidth != shape_.width || height != shape_.height) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT FFmpegVideoDecoder::GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (pin == captions_) {
        if (index != 0) return VFW_S_NO_MORE_ITEMS;
        *mt = AM_MEDIA_TYPE{};
        mt->majortype = MEDIATYPE_AUXLine21Data;
        mt->subtype = MEDIASUBTYPE_Line21_BytePair;
        mt->formattype = FORMAT_VideoInfo;
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER)));
        if (!vih) return E_OUTOFMEMORY;
        *vih = VIDEOINFOHEADER{};
        vih->bmiHeader.biWidth = shape_.width;
        vih->bmiHeader.biHeight = shape_.height;
        return S_OK;
    }
    if (index > 2) return VFW_S_NO_MORE_ITEMS;
    // The decoder's own picture comes first, which DeliverFrame passes on without copying; the
    // other two need a copy or a conversion.
    static const GUID* const kSubtypes[3] = {&MEDIASUBTYPE_DecodedPicture, &MEDIASUBTYPE_I420, &MEDIASUBTYPE_RGB32};
    return MakeOutputType(*kSubtypes[index], shape_, mt);
}

HRESULT FFmpegVideoDecoder::SetInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = CodecFormatOf(mt);
    if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
    // Nothing is stored until the header has opened a decoder, so a refused type leaves format_
    // and shape_ alone.
    if (HRESULT hr = DecoderSession::CheckHeader(*f); FAILED(hr)) return hr;
    format_.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
    // Length of a picture in 100 ns units: 30000/1001 pictures a second give 333666. It is 0 when
    // the rate is unknown.
    frameTime_ = f->frameRateNum > 0 ? 10000000LL * f->frameRateDen / f->frameRateNum : 0;
    // What the pictures will be, as far as the stream says before decoding; the
    // first picture's sample corrects what turns out otherwise.
    const bool turned = (f->displayTurns & 1) != 0;
    Shape shape;
    shape.width = turned ? f->height : f->width;
    shape.height = turned ? f->width : f->height;
    // A layout that cannot be shown, or a negative one for unknown, is predicted as 8-bit 4:2:0.
    shape.pixelFormat = f->format >= 0 && IsDisplayableLayout(f->format) ? f->format : AV_PIX_FMT_YUV420P;
    AVRational sar{f->sampleAspectNum, f->sampleAspectDen};
    // The sample shape turns with the picture; otherwise 4:3 samples would stretch the wrong axis.
    if (turned) std::swap(sar.num, sar.den);
    PictureAspect(shape.width, shape.height, sar, &shape.aspectX, &shape.aspectY);
    VideoColour tagged{f->colorMatrix, f->colorRange, f->colorPrimaries, f->colorTransfer, f->chromaLocation};
    // PQ, HLG and BT.2020 streams are predicted as 10-bit BT.709 in limited range, the form after
    // mapping, instead of by their own tags.
    if (f->colorTransfer == AVCOL_TRC_SMPTE2084 || f->colorTransfer == AVCOL_TRC_ARIB_STD_B67 ||
        f->colorPrimaries == AVCOL_PRI_BT2020) {
        // Tone-mapped or gamut-mapped on the way out.
        shape.pixelFormat = AV_PIX_FMT_YUV420P10LE;
        tagged = VideoColour{AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709, AVCOL_TRC_BT709,
                             AVCHROMA_LOC_UNSPECIFIED};
    }
    shape.colour = ResolveColour(tagged, shape.width, shape.height, shape.pixelFormat, IsJpegFamily(f->codecId));
    shape_ = shape;
    return S_OK;
}

HRESULT FFmpegVideoDecoder::SetOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) {
    // DeliverFrame decides by this whether to pass planes on or to convert; the caption pin's type
    // needs no keeping.
    if (pin == Output()) outputSubtype_ = mt.subtype;
    return S_OK;
}

void FFmpegVideoDecoder::ClearInputType() {
    format_.clear();
    shape_ = Shape{};
}

HRESULT FFmpegVideoDecoder::StartStreaming() {
    const CODEC_FORMAT* f = Format();
    // The four interlaced field orders; progressive and unknown both leave the filters' interlaced
    // flag off.
    const bool interlaced = f->fieldOrder == AV_FIELD_TT || f->fieldOrder == AV_FIELD_BB ||
                            f->fieldOrder == AV_FIELD_TB || f->fieldOrder == AV_FIELD_BT;
    auto codec = std::make_unique<Codec>(*this, f->displayTurns, f->displayMirror != 0, interlaced);
    // f points into format_, which must stay unchanged until Open returns; the callback runs only
    // within that call.
    HRESULT hr = codec->session.Open(*f, [f](AVCodecContext& ctx) {
        ctx.codec_type = AVMEDIA_TYPE_VIDEO;
        ctx.width = f->width;
        ctx.height = f->height;
        ctx.pix_fmt = static_cast<AVPixelFormat>(f->format);
        ctx.level = f->level;
        ctx.sample_aspect_ratio = AVRational{f->sampleAspectNum, f->sampleAspectDen};
        // What the container says about colours, for streams whose pictures do not.
        ctx.colorspace = static_cast<AVColorSpace>(f->colorMatrix);
        ctx.color_range = static_cast<AVColorRange>(f->colorRange);
        ctx.color_primaries = static_cast<AVColorPrimaries>(f->colorPrimaries);
        ctx.color_trc = static_cast<AVColorTransferCharacteristic>(f->colorTransfer);
        ctx.chroma_sample_location = static_cast<AVChromaLocation>(f->chromaLocation);
        ctx.field_order = static_cast<AVFieldOrder>(f->fieldOrder);
        // One per core. One thread would keep 10-20 MB fewer pictures and spend a little
        // less on hand-offs, but a seek decodes from the key picture before its place one
        // picture after another: paused seeks then took a quarter longer. The library's
        // own choice, one more than the cores, keeps one more thread's pictures (about
        // 4 MB at 1280×720, 33 MB at 3840×2160) for no faster decoding on a busy machine.
        ctx.thread_count = VideoDecodingThreads();
        // The library takes frame threads where the codec supports them and slice threads
        // otherwise. Frame threads hold pictures back, so Drain has to fetch the last ones at the
        // end of the stream.
        ctx.thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    });
    if (hr != S_OK) return hr;
    codec_ = std::move(codec);
    return S_OK;
}

void FFmpegVideoDecoder::StopStreaming() { codec_.reset(); }

// Fills in what the decoded picture leaves open, from the stream and the usual
// defaults, so that the filters and everything downstream read it alike.
void FFmpegVideoDecoder::Prepare(AVFrame* frame) const {
    const CODEC_FORMAT* f = Format();
    if (!f) return;
    // A value the picture carries itself wins; only gaps take the stream's.
    if (frame->sample_aspect_ratio.num <= 0 || frame->sample_aspect_ratio.den <= 0)
        frame->sample_aspect_ratio = AVRational{f->sampleAspectNum, f->sampleAspectDen};
    if (frame->color_primaries == AVCOL_PRI_UNSPECIFIED)
        frame->color_primaries = static_cast<AVColorPrimaries>(f->colorPrimaries);
    if (frame->color_trc == AVCOL_TRC_UNSPECIFIED)
        frame->color_trc = static_cast<AVColorTransferCharacteristic>(f->colorTransfer);
    if (frame->chroma_location == AVCHROMA_LOC_UNSPECIFIED)
        frame->chroma_location = static_cast<AVChromaLocation>(f->chromaLocation);
    VideoColour tagged{frame->colorspace != AVCOL_SPC_UNSPECIFIED ? frame->colorspace : f->colorMatrix,
                       frame->color_range != AVCOL_RANGE_UNSPECIFIED ? frame->color_range : f->colorRange,
                       frame->color_primaries, frame->color_trc, frame->chroma_location};
    const VideoColour c = ResolveColour(tagged, frame->width, frame->height, frame->format, IsJpegFamily(f->codecId));
    // An RGB picture has no YUV matrix to resolve, so its own tag is kept.
    if (!IsRgbLayout(frame->format)) frame->colorspace = static_cast<AVColorSpace>(c.matrix);
    frame->color_range = static_cast<AVColorRange>(c.range);
}

// Describes a picture after the stream filters, so turning, mapping and size changes are already
// in it. It uses the same helpers as the prediction in SetInputType, so the two compare equal when
// the stream's description was right.
FFmpegVideoDecoder::Shape FFmpegVideoDecoder::ShapeOf(const AVFrame& frame) const {
    Shape shape;
    shape.width = frame.width;
    shape.height = frame.height;
    shape.pixelFormat = frame.format;
    PictureAspect(frame.width, frame.height, frame.sample_aspect_ratio, &shape.aspectX, &shape.aspectY);
    const CODEC_FORMAT* f = Format();
    VideoColour tagged{frame.colorspace, frame.color_range, frame.color_primaries, frame.color_trc,
                       frame.chroma_location};
    shape.colour = ResolveColour(tagged, frame.width, frame.height, frame.format, f && IsJpegFamily(f->codecId));
    return shape;
}

// One sample may give no picture, one or several, each through FilterDecoded; a refusal further
// down comes back as the result.
HRESULT FFmpegVideoDecoder::ProcessSample(const SamplePtr& sample) {
    return codec_->session.Send(*sample, [this] { return FilterDecoded(); });
}

// The picture the decoder has just given, through the stream filters to the output.
HRESULT FFmpegVideoDecoder::FilterDecoded() {
    AVFrame* frame = codec_->session.Frame();
    // Captions are read from the decoder's own frame, before the filters work on it. The result is
    // not used, so a caption pin that refuses data does not stop the picture.
    if (captions_->IsConnected()) DeliverCaptions(*frame);
    Prepare(frame);
    // The filters call back for each picture they let out, which need not be one for each picture
    // put in.
    return codec_->filters.Process(frame, [this](AVFrame* shown) { return DeliverFrame(shown); });
}

HRESULT FFmpegVideoDecoder::DeliverFrame(AVFrame* frame) {
    int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    REFERENCE_TIME length = frame->pkt_duration > 0 ? frame->pkt_duration : frameTime_;
    // With a length of 400000, a picture at -400000 ends at 0 and is dropped, while one at -399999
    // is kept. The floor of 1 keeps a picture at time 0 when no length is known.
    if (ts != AV_NOPTS_VALUE && ts + std::max<REFERENCE_TIME>(length, 1) <= 0) return S_OK;  // before the segment
    if (frame->width <= 0 || frame->height <= 0 || !IsDisplayableLayout(frame->format)) return S_OK;

    // A picture is taken from the decoder only when it can be queued: each one on its
    // way keeps a buffer of the decoder's (12 MB at 3840×2160) from being reused.
    Output()->WaitForRoom();
    SamplePtr sample = codec_->pictures.Get();
    const Shape shape = ShapeOf(*frame);
    // The first picture is compared with the prediction, later ones with the last shape recorded,
    // so a new type is built only when something differs.
    if (!(shape == shape_)) {
        // Must be worked out before shape_ is overwritten. A change of colours or layout alone
        // sends a new type but no size event. The event packs the height above the width:
        // 1920×1080 is 0x04380780.
        const bool resized = shape.width != shape_.width || shape.height != shape_.height;
        shape_ = shape;
        AM_MEDIA_TYPE mt{};
        if (SUCCEEDED(MakeOutputType(outputSubtype_, shape_, &mt))) {
            sample->SetMediaType(mt);
            FreeMediaType(mt);
        }
        if (resized)
            NotifyEvent(EC_VIDEO_SIZE_CHANGED, (shape_.width & 0xFFFF) | ((shape_.height & 0xFFFF) << 16), 0);
    }

    const int w = shape_.width;
    const int h = shape_.height;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (outputSubtype_ == MEDIASUBTYPE_DecodedPicture) {
        // The decoder's own picture travels on, counted, not copied: a renderer reads
        // its planes where they are, and one passing it over never touches it. Only
        // someone asking for the packed bytes gets them copied out (once).
        const int size = av_image_get_buffer_size(format, w, h, 1);
        if (size <= 0) return S_OK;
        // The clone adds references to the same buffers, so the planes stay valid after the
        // session and the filters let go of the frame; the shared pointer frees it with the last
        // holder.
        std::shared_ptr<AVFrame> held(av_frame_clone(frame), [](AVFrame* f) { av_frame_free(&f); });
        if (!held) return E_OUTOFMEMORY;
        SharedPlanes planes;
        for (int i = 0; i < 4; ++i) {
            planes.data[i] = held->data[i];
            planes.strides[i] = held->linesize[i];
        }
        planes.pixelFormat = format;
        planes.width = w;
        planes.height = h;
        planes.owner = held;
        // The lambda takes its own share of the clone, so the packed bytes can still be asked for
        // after this method has returned.
        sample->SharePlanes(static_cast<std::size_t>(size), std::move(planes), [held, size, format, w, h](BYTE* out) {
            av_image_copy_to_buffer(out, size, held->data, held->linesize, format, w, h, 1);
        });
    } else {
        const bool i420 = outputSubtype_ == MEDIASUBTYPE_I420;
        VideoFormat out;
        out.layout = i420 ? VideoLayout::I420 : VideoLayout::RGB32;
        out.pixelFormat = i420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
        out.width = w;
        out.height = h;
        // Derived from the frame's layout just as MakeOutputType does for the announced type, so
        // pixels and type agree.
        out.colour = OutputColour(outputSubtype_, shape_.colour, frame->format);
        sample->Allocate(out.ImageSize());
        auto target = DescribePicture(out, sample->GetPointer(), sample->GetSize());
        if (!target) return S_OK;
        const VideoPicture source = PictureOf(*frame, shape_.colour);
        // The same 4:2:0 layout needs only plane copies, made row by row because the strides may
        // differ. The J variant differs just in its range, which the announced colours carry.
        if (i420 && (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P)) {
            const int cw = (w + 1) / 2;
            const int ch = (h + 1) / 2;
            BYTE* planes[3] = {sample->GetPointer(), const_cast<BYTE*>(target->planes[1]),
                               const_cast<BYTE*>(target->planes[2])};
            av_image_copy_plane(planes[0], target->strides[0], frame->data[0], frame->linesize[0], w, h);
            av_image_copy_plane(planes[1], target->strides[1], frame->data[1], frame->linesize[1], cw, ch);
            av_image_copy_plane(planes[2], target->strides[2], frame->data[2], frame->linesize[2], cw, ch);
        } else if (!codec_->converter.Scale(source, RECT{0, 0, w, h}, *target, RECT{0, 0, w, h})) {
            return S_OK;  // a format we cannot convert: skip the picture
        }
    }
    // A picture without a timestamp goes out untimed; the length is 0 when neither the picture nor
    // the stream gives one.
    if (ts != AV_NOPTS_VALUE) sample->SetTime(ts, ts + length);
    // A decoded picture stands alone, whatever kind of packet it came from.
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(codec_->discontinuity);
    codec_->discontinuity = false;
    return Output()->Deliver(std::move(sample));
}

HRESULT FFmpegVideoDecoder::DeliverCaptions(const AVFrame& frame) {
    const AVFrameSideData* cc = av_frame_get_side_data(&frame, AV_FRAME_DATA_A53_CC);
    if (!cc || cc->size < 3) return S_OK;
    // Triplets: flags (valid 0x04, type in the low two bits; 0 = field 1), then a pair.
    std::vector<BYTE> pairs;
    // A partial triplet at the end is ignored: 8 bytes give two, at 0 and 3.
    for (std::size_t i = 0; i + 3 <= cc->size; i += 3) {
        const BYTE flags = cc->data[i];
        // 0xFC is valid with type 0 and passes; 0xFD has type 1 and 0xF8 lacks the valid bit, so
        // both are skipped.
        if (!(flags & 0x04) || (flags & 0x03) != 0) continue;
        pairs.push_back(cc->data[i + 1]);
        pairs.push_back(cc->data[i + 2]);
    }
    if (pairs.empty()) return S_OK;
    auto sample = std::make_shared<MediaSample>();
    sample->Assign(pairs.data(), pairs.size());
    const int64_t ts = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    // At least one unit long, so the stop time lies after the start even when the frame rate is
    // unknown.
    if (ts != AV_NOPTS_VALUE) sample->SetTime(ts, ts + std::max<REFERENCE_TIME>(frameTime_, 1));
    sample->SetSyncPoint(true);
    return captions_->Deliver(std::move(sample));
}

void FFmpegVideoDecoder::Drain() {
    // The decoder comes first: its last pictures still pass through the filters, and only then can
    // the filters give out what they hold. The other way round, those pictures would reach filters
    // already finished.
    codec_->session.Finish([this] { return FilterDecoded(); });
    codec_->filters.Finish([this](AVFrame* shown) { return DeliverFrame(shown); });
}

void FFmpegVideoDecoder::Flush() {
    // The decoder and the filters may both hold pictures from before the jump, so both are
    // emptied, and the mark makes the next picture announce the break. shape_ is kept, so a new
    // type goes out only if the next picture differs from it.
    avcodec_flush_buffers(codec_->session.Context());
    codec_->filters.Reset();
    codec_->discontinuity = true;
}

void* FFmpegVideoDecoder::QueryOther(REFIID riid) {
    return ISpecifyPropertyPages::Implements(riid) ? static_cast<ISpecifyPropertyPages*>(this) : nullptr;
}

HRESULT FFmpegVideoDecoder::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_DecoderPropertyPage}); }

}  // namespace vantaro
