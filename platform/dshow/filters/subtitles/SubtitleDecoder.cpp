/*
 * Turns compressed subtitle packets into full-canvas 32-bit pictures with start and stop times.
 * SetInputType chooses the canvas and opens a libavcodec decoder; ProcessSample decodes each
 * packet and either has the text drawn or composes the palette bitmaps, and both ways end in Send.
 * What belongs to one input type lives in codec_, which streaming and flushing use unchecked, so
 * an input type must have been set first. width_ and height_ are the size offered on the output
 * pin, while the size in codec_ may move on with the stream.
 */
#include "platform/dshow/filters/subtitles/SubtitleDecoder.h"

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/picture/PictureLimit.h"
#include "platform/dshow/filters/subtitles/PictureShape.h"
#include "platform/dshow/filters/subtitles/TextSubtitleFrames.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

constexpr std::size_t kQueue = 4;
// No subtitle packet comes near this (a PGS display set of a full-screen picture is
// well under it); a larger one is damage.
constexpr std::size_t kMaxPacket = 4u << 20;
constexpr int kSharpRows = 1080;

enum class Kind { None, Text, Bitmap };

// Text is tested first, so a codec marked as both counts as text; an id the library does not know,
// or one that is not a subtitle codec, gives None.
Kind KindOf(int codecId) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(static_cast<AVCodecID>(codecId));
    if (!d || d->type != AVMEDIA_TYPE_SUBTITLE) return Kind::None;
    if (d->props & AV_CODEC_PROP_TEXT_SUB) return Kind::Text;
    if (d->props & AV_CODEC_PROP_BITMAP_SUB) return Kind::Bitmap;
    return Kind::None;
}

// The result points into mt's format block and is valid only as long as that block is.
const CODEC_FORMAT* SubtitleFormat(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Subtitle || mt.subtype != MEDIASUBTYPE_CodecPacket ||
        mt.formattype != FORMAT_CodecParameters || !mt.pbFormat || mt.cbFormat < sizeof(CODEC_FORMAT))
        return nullptr;
    const auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    // Extradata must fit in what follows the header. The subtraction cannot wrap, as the block was
    // just found to be at least a header long.
    if (mt.cbFormat - sizeof(CODEC_FORMAT) < f->cbExtradata) return nullptr;
    if (KindOf(f->codecId) == Kind::None || !avcodec_find_decoder(static_cast<AVCodecID>(f->codecId))) return nullptr;
    return f;
}

// The canvas of a stream: the format's size when it is a usable one.
void CanvasFor(const CODEC_FORMAT& f, Kind kind, int* width, int* height) {
    const bool given = f.width > 0 && f.height > 0 && !PictureTooLarge(f.width, f.height);
    // Text is drawn by us, so a small canvas is raised to kSharpRows with its proportions kept:
    // 640x360 becomes 640 * 1080 / 360 = 1920 by 1080. A larger one stays as it is.
    if (kind == Kind::Text) {
        *width = given ? f.width : 1920;
        *height = given ? f.height : 1080;
        if (*height < kSharpRows) {
            *width = static_cast<int>(static_cast<long long>(*width) * kSharpRows / *height);
            *height = kSharpRows;
        }
        return;
    }
    // Bitmaps come with fixed pixels and positions, so their canvas is not scaled. A default
    // chosen here is only a first guess: ProcessSample changes to the decoder's size once that is
    // known.
    if (given) {
        *width = f.width;
        *height = f.height;
    } else if (f.codecId == AV_CODEC_ID_HDMV_PGS_SUBTITLE) {
        *width = 1920, *height = 1080;
    } else if (f.codecId == AV_CODEC_ID_DVB_SUBTITLE) {
        *width = 720, *height = 576;
    } else {
        *width = 720, *height = 480;
    }
}

// The palette pictures of a bitmap subtitle, composed onto a canvas (B G R A, straight alpha).
void ComposeBitmaps(const AVSubtitle& subtitle, int width, int height, std::vector<std::uint32_t>& pixels) {
    // Rectangles are copied, not blended: where two overlap the later one replaces the earlier,
    // transparent entries included. Parts beyond the canvas are cut off.
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect* r = subtitle.rects[i];
        if (r->type != SUBTITLE_BITMAP || r->w <= 0 || r->h <= 0 || !r->data[0] || !r->data[1]) continue;
        const auto* palette = reinterpret_cast<const std::uint32_t*>(r->data[1]);  // 0xAARRGGBB
        for (int y = 0; y < r->h; ++y) {
            const int fy = r->y + y;
            if (fy < 0 || fy >= height) continue;
            for (int x = 0; x < r->w; ++x) {
                const int fx = r->x + x;
                if (fx < 0 || fx >= width) continue;
                const int index = r->data[0][static_cast<std::ptrdiff_t>(y) * r->linesize[0] + x];
                // An index past the palette's end leaves the pixel as it was instead of reading
                // outside the table.
                if (index < r->nb_colors) pixels[static_cast<std::size_t>(fy) * width + fx] = palette[index];
            }
        }
    }
}

}  // namespace

// The decoder state for one input type, built whole by SetInputType and dropped by ClearInputType.
struct SubtitleDecoder::Codec {
    Kind kind = Kind::None;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    TextSubtitleFrames text;
    int width = 0, height = 0;  // the canvas pictures are sent at now
    bool announce = false;      // the next picture carries its type (a new size, or one a flush may have lost)
    // Both calls accept null, so a Codec abandoned partway through SetInputType is released
    // correctly; freeing the context frees its extradata too.
    ~Codec() {
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

SubtitleDecoder::SubtitleDecoder() : TransformBase(CLSID_SubtitleDecoder, kQueue) {}

SubtitleDecoder::~SubtitleDecoder() = default;

HRESULT SubtitleDecoder::CheckInputType(const AM_MEDIA_TYPE& mt) {
    return SubtitleFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SubtitleDecoder::CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) {
    return IsLayerType(mt, width_, height_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SubtitleDecoder::GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) {
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
    return MakeLayerType(width_, height_, mt);
}

HRESULT SubtitleDecoder::SetInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = SubtitleFormat(mt);
    if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
    // Built in a local and moved into codec_ at the end, so that codec_ never holds a decoder that
    // failed to open.
    auto codec = std::make_unique<Codec>();
    codec->kind = KindOf(f->codecId);
    CanvasFor(*f, codec->kind, &width_, &height_);

    const AVCodec* decoder = avcodec_find_decoder(static_cast<AVCodecID>(f->codecId));
    codec->context = avcodec_alloc_context3(decoder);
    codec->packet = av_packet_alloc();
    if (!codec->context || !codec->packet) return E_OUTOFMEMORY;
    AVCodecContext* c = codec->context;
    // Sample times are 100-ns units, so they can go into packets unscaled: one second is 10000000.
    c->pkt_timebase = AVRational{1, 10000000};
    if (f->width > 0 && f->height > 0) {
        c->width = f->width;
        c->height = f->height;
    }
    if (f->cbExtradata) {
        // libavcodec may read past the end of extradata, so it needs zeroed padding, and it must
        // come from the library's allocator because the context frees it.
        c->extradata = static_cast<uint8_t*>(av_mallocz(f->cbExtradata + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c->extradata) return E_OUTOFMEMORY;
        std::memcpy(c->extradata, CodecExtradata(f), f->cbExtradata);
        c->extradata_size = static_cast<int>(f->cbExtradata);
    }
    // A damaged header is the stream's fault: the file plays without it.
    if (avcodec_open2(c, decoder, nullptr) < 0) return VFW_E_INVALID_MEDIA_TYPE;
    if (codec->kind == Kind::Text) {
        // The decoder fills in its subtitle header while opening, so this has to come after
        // avcodec_open2.
        std::string header;
        if (c->subtitle_header && c->subtitle_header_size > 0)
            header.assign(reinterpret_cast<const char*>(c->subtitle_header), c->subtitle_header_size);
        if (!codec->text.Open(header, width_, height_)) return E_OUTOFMEMORY;
    }
    // Equal to the offered size at first, so no picture needs to carry a type until the stream's
    // size turns out different.
    codec->width = width_;
    codec->height = height_;
    codec_ = std::move(codec);
    return S_OK;
}

void SubtitleDecoder::ClearInputType() { codec_.reset(); }

HRESULT SubtitleDecoder::StartStreaming() {
    // Asked at each start, since the mixer's picture may have been connected or changed after our
    // input type was set. Bitmaps have their shape already and do not need it.
    if (codec_->kind == Kind::Text) {
        ComPtr<IPin> layerInput;
        Output()->ConnectedTo(layerInput.Put());
        codec_->text.SetPictureShape(PictureShapeBeside(layerInput.Get()));
    }
    return S_OK;
}

HRESULT SubtitleDecoder::ProcessSample(const SamplePtr& sample) {
    const std::size_t size = sample->GetSize();
    // Empty and oversized packets are dropped with S_OK, as are undecodable ones below, so damage
    // costs a subtitle and not the playback.
    if (!size || size > kMaxPacket) return S_OK;
    AVPacket* packet = codec_->packet;
    // The packet is reused; the last sample's data must be let go before new data is allocated.
    av_packet_unref(packet);
    if (av_new_packet(packet, static_cast<int>(size)) < 0) return E_OUTOFMEMORY;
    std::memcpy(packet->data, sample->GetPointer(), size);
    REFERENCE_TIME time = 0, end = 0;
    const bool timed = sample->GetTime(&time, &end);
    if (timed) {
        packet->pts = packet->dts = time;
        if (end > time) packet->duration = end - time;
    }
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(codec_->context, &subtitle, &got, packet) < 0 || !got) return S_OK;

    // Display times are milliseconds counted from the packet's time. With time 50000000 (5 s) and
    // an end of 2500, stop is 75000000.
    const REFERENCE_TIME start = time + static_cast<REFERENCE_TIME>(subtitle.start_display_time) * 10000;
    std::optional<REFERENCE_TIME> stop;
    // UINT32_MAX means no known end. The sample's own end is then tried, and failing that stop
    // stays empty and the picture is sent with kLayerUntilReplaced.
    if (subtitle.end_display_time != UINT32_MAX && subtitle.end_display_time > subtitle.start_display_time)
        stop = time + static_cast<REFERENCE_TIME>(subtitle.end_display_time) * 10000;
    else if (timed && end > time)
        stop = end;

    HRESULT hr = S_OK;
    if (codec_->kind == Kind::Text) {
        for (unsigned i = 0; i < subtitle.num_rects && SUCCEEDED(hr); ++i) {
            if (!subtitle.rects[i]->ass) continue;
            // After a failed delivery hr stops both further frames and further rectangles, yet
            // control still reaches avsubtitle_free.
            codec_->text.Add(subtitle.rects[i]->ass, start, stop, [&](TextSubtitleFrames::Frame&& frame) {
                if (SUCCEEDED(hr))
                    hr = Send(std::move(frame.pixels), frame.start, frame.stop.value_or(kLayerUntilReplaced));
            });
        }
    } else {
        // The decoder learns the stream's own frame from the data (PGS, DVB): the
        // pictures follow it, with the type on the first sample of the new size (and
        // on the first after a flush, which may have taken that one).
        const AVCodecContext* c = codec_->context;
        if (c->width > 0 && c->height > 0 && !PictureTooLarge(c->width, c->height) &&
            (c->width != codec_->width || c->height != codec_->height)) {
            codec_->width = c->width;
            codec_->height = c->height;
            codec_->announce = true;
        }
        const int w = codec_->width, h = codec_->height;
        // Starts fully transparent, so a subtitle without rectangles is sent as an empty canvas.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        ComposeBitmaps(subtitle, w, h, pixels);
        hr = Send(std::move(pixels), start, stop.value_or(kLayerUntilReplaced));
    }
    avsubtitle_free(&subtitle);
    return hr;
}

HRESULT SubtitleDecoder::Send(std::vector<std::uint32_t>&& pixels, REFERENCE_TIME start, REFERENCE_TIME stop) {
    // With nothing connected the picture is dropped and decoding goes on.
    if (!Output()->IsConnected()) return S_OK;
    auto sample = std::make_shared<MediaSample>();
    if (codec_->announce) {
        codec_->announce = false;
        AM_MEDIA_TYPE type{};
        HRESULT hr = MakeLayerType(codec_->width, codec_->height, &type);
        if (SUCCEEDED(hr)) hr = sample->SetMediaType(type);
        FreeMediaType(type);
        if (FAILED(hr)) return hr;
    }
    sample->Assign(reinterpret_cast<const BYTE*>(pixels.data()), pixels.size() * sizeof(std::uint32_t));
    sample->SetTime(start, stop);
    // Each picture is a whole canvas and depends on none before it.
    sample->SetSyncPoint(true);
    const HRESULT hr = Output()->Deliver(std::move(sample));
    // Other success codes, such as S_FALSE, become S_OK; only failures reach the caller.
    return FAILED(hr) ? hr : S_OK;
}

// Drops what the decoder and the text track have gathered, so that nothing from before a seek
// shows after it.
void SubtitleDecoder::Flush() {
    avcodec_flush_buffers(codec_->context);
    codec_->text.Clear();
    // The picture that told downstream of a new size may be among those flushed.
    codec_->announce = codec_->width != width_ || codec_->height != height_;
}

}  // namespace vantaro
