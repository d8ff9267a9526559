/*
 * Turns compressed sub-picture units into full-frame ARGB pictures and repaints the current one
 * when the controls change. ProcessSample decodes a unit into pixel kinds, keeps it in current_
 * and calls Send; SetPalette, SetHighlight and ShowSubpictures, reached through the input pin,
 * change the drawing state and call Redraw, which sends current_ again. sendMutex_ covers a whole
 * draw and delivery and is taken before mutex_, which guards palette_, highlight_, show_ and
 * current_ for short copies. SetInputType must have succeeded before samples arrive, since
 * ProcessSample and Flush use the codec_ it creates.
 */
#include "platform/dshow/filters/dvd/DvdSubpictureDecoder.h"

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace vantaro {

namespace {

constexpr std::size_t kQueue = 4;

// The fixed part's size is tested before the structure is read, and the extradata length it states
// is then tested against cbFormat. A width or height of 0 passes, because SetInputType puts 720 or
// 480 in its place; null means the type is refused.
const CODEC_FORMAT* SubpictureFormat(const AM_MEDIA_TYPE& mt) {
    if (mt.subtype != MEDIASUBTYPE_CodecPacket || mt.formattype != FORMAT_CodecParameters || !mt.pbFormat ||
        mt.cbFormat < sizeof(CODEC_FORMAT))
        return nullptr;
    const auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    if (mt.cbFormat < sizeof(CODEC_FORMAT) + f->cbExtradata || f->codecId != AV_CODEC_ID_DVD_SUBTITLE) return nullptr;
    if (f->width < 0 || f->height < 0 || f->width > 4096 || f->height > 4096) return nullptr;
    return f;
}

// Adding 0.5 makes the truncating cast round to the nearest value: 135.6 becomes 136.1 and ends as
// 136, while -3 is held at 0 and 300 at 255.
std::uint8_t Clamp8(double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

// 0x00YYCrCb (BT.601, video range) to 0x00RRGGBB.
std::uint32_t ToRgb(DWORD ycrcb) {
    // Video range puts black at 16 and white at 235: 0x00EB8080 has Y 235 and both colour
    // differences 0, so each channel comes to 219 × 1.164383, about 255, giving 0x00FFFFFF.
    const double y = 1.164383 * (static_cast<int>((ycrcb >> 16) & 0xFF) - 16);
    const double cr = static_cast<int>((ycrcb >> 8) & 0xFF) - 128;
    const double cb = static_cast<int>(ycrcb & 0xFF) - 128;
    const std::uint32_t r = Clamp8(y + 1.596027 * cr);
    const std::uint32_t g = Clamp8(y - 0.391762 * cb - 0.812968 * cr);
    const std::uint32_t b = Clamp8(y + 2.017232 * cb);
    return (r << 16) | (g << 8) | b;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// ---- the input pin ----------------------------------------------------------------------------

DvdSubpictureInputPin::DvdSubpictureInputPin(DvdSubpictureDecoder* decoder, std::u16string name)
    : InputPinBase(decoder, std::move(name)), decoder_(decoder) {}

void* DvdSubpictureInputPin::QueryOther(REFIID riid) {
    // The result travels as void*, so the cast has to pick the IDvdSubpictureControl base here;
    // its address can differ from that of the InputPinBase part.
    if (IDvdSubpictureControl::Implements(riid)) return static_cast<IDvdSubpictureControl*>(this);
    return InputPinBase::QueryOther(riid);
}

HRESULT DvdSubpictureInputPin::SetPalette(const DWORD YCrCb[16]) { return decoder_->SetPalette(YCrCb); }

HRESULT DvdSubpictureInputPin::SetHighlight(const DVD_SUBPICTURE_HIGHLIGHT* Highlight) {
    return decoder_->SetHighlight(Highlight);
}

HRESULT DvdSubpictureInputPin::ShowSubpictures(BOOL Show) { return decoder_->ShowSubpictures(Show != FALSE); }

// ---- the decoder --------------------------------------------------------------------------------

struct DvdSubpictureDecoder::Codec {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    ~Codec() {
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

DvdSubpictureDecoder::DvdSubpictureDecoder()
    : TransformBase(CLSID_DvdSubpictureDecoder, kQueue, 0,
                    [this] { return std::make_unique<DvdSubpictureInputPin>(this, u"Input"); }) {
    // Until the navigator says otherwise: a grey ramp.
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        // 17 spreads 0..15 over 0..255: entry 8 is 136, or 0x00888888, and entry 15 is white.
        const std::uint32_t v = static_cast<std::uint32_t>(i * 17);
        palette_[i] = (v << 16) | (v << 8) | v;
    }
}

DvdSubpictureDecoder::~DvdSubpictureDecoder() = default;

HRESULT DvdSubpictureDecoder::CheckInputType(const AM_MEDIA_TYPE& mt) {
    return SubpictureFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DvdSubpictureDecoder::CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) {
    return IsLayerType(mt, width_, height_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DvdSubpictureDecoder::GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) {
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
    return MakeLayerType(width_, height_, mt);
}

HRESULT DvdSubpictureDecoder::SetInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = SubpictureFormat(mt);
    if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
    width_ = f->width > 0 ? f->width : 720;
    height_ = f->height > 0 ? f->height : 480;

    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    if (!decoder) return VFW_E_NO_DECOMPRESSOR;
    auto codec = std::make_unique<Codec>();
    codec->context = avcodec_alloc_context3(decoder);
    codec->packet = av_packet_alloc();
    if (!codec->context || !codec->packet) return E_OUTOFMEMORY;
    // Entries that are their own numbers: the decoder's colours name palette indices.
    std::string identity;
    for (int i = 0; i < 16; ++i) {
        char entry[8];
        // Entry 10 is written "00000a", six digits and a terminator in the 8 bytes. A colour
        // naming it then comes back with 0x0A in its low byte, which ProcessSample reads as the
        // index.
        std::snprintf(entry, sizeof(entry), "%06x", i);
        if (i) identity += ',';
        identity += entry;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "palette", identity.c_str(), 0);
    const int ret = avcodec_open2(codec->context, decoder, &options);
    av_dict_free(&options);
    if (ret < 0) return VFW_E_NO_DECOMPRESSOR;
    codec_ = std::move(codec);
    return S_OK;
}

void DvdSubpictureDecoder::ClearInputType() {
    codec_.reset();
    std::lock_guard lock(mutex_);
    current_.reset();
}

HRESULT DvdSubpictureDecoder::ProcessSample(const SamplePtr& sample) {
    auto unit = std::make_shared<Unit>();
    bool shows = false;
    if (sample->GetSize() > 0xFFFF) return S_OK;  // a unit says its size in 16 bits: not one
    AVPacket* packet = codec_->packet;
    av_packet_unref(packet);
    // av_new_packet adds the zeroed padding that the library's decoders may read past the data,
    // which is why the sample is copied and not pointed to.
    if (av_new_packet(packet, static_cast<int>(sample->GetSize())) < 0) return E_OUTOFMEMORY;
    if (sample->GetSize()) std::memcpy(packet->data, sample->GetPointer(), sample->GetSize());
    AVSubtitle subtitle{};
    int got = 0;
    const int ret = avcodec_decode_subtitle2(codec_->context, &subtitle, &got, packet);
    if (ret < 0 || !got) return S_OK;  // damaged or incomplete: skip it
    REFERENCE_TIME time = 0, end = 0;
    if (sample->GetTime(&time, &end)) {
        // The display times are in milliseconds and REFERENCE_TIME counts 100 ns, hence 10000: a
        // delay of 500 adds 5,000,000. An end that is not after the start, or is UINT32_MAX,
        // leaves stop empty.
        unit->start = time + static_cast<REFERENCE_TIME>(subtitle.start_display_time) * 10000;
        if (subtitle.end_display_time > subtitle.start_display_time && subtitle.end_display_time != UINT32_MAX)
            unit->stop = time + static_cast<REFERENCE_TIME>(subtitle.end_display_time) * 10000;
    }
    // The first usable bitmap ends the loop; a unit without one leaves shows false and is sent as
    // a clear picture.
    for (unsigned i = 0; i < subtitle.num_rects && !shows; ++i) {
        const AVSubtitleRect* r = subtitle.rects[i];
        if (r->type != SUBTITLE_BITMAP || r->w <= 0 || r->h <= 0 || !r->data[0] || !r->data[1]) continue;
        unit->x = r->x;
        unit->y = r->y;
        unit->width = r->w;
        unit->height = r->h;
        unit->kinds.resize(static_cast<std::size_t>(r->w) * static_cast<std::size_t>(r->h));
        // Source rows are linesize[0] apart, which may exceed the width, while kinds is packed at
        // the bitmap's width. The mask keeps a kind within the four entries of colour and
        // contrast.
        for (int y = 0; y < r->h; ++y)
            for (int x = 0; x < r->w; ++x)
                unit->kinds[static_cast<std::size_t>(y) * r->w + x] =
                    static_cast<BYTE>(r->data[0][static_cast<std::ptrdiff_t>(y) * r->linesize[0] + x] & 3);
        // The entries are 0xAARRGGBB: 0x7700000A yields colour index 10 and contrast 119 / 17 = 7.
        const auto* colours = reinterpret_cast<const std::uint32_t*>(r->data[1]);
        for (int k = 0; k < std::min(r->nb_colors, 4); ++k) {
            unit->colour[k] = static_cast<BYTE>(colours[k] & 0x0F);
            unit->contrast[k] = static_cast<BYTE>((colours[k] >> 24) / 17);
        }
        unit->forced = (r->flags & AV_SUBTITLE_FLAG_FORCED) != 0;
        shows = true;
    }
    avsubtitle_free(&subtitle);
    // The times are copied out first because the move below empties unit. A clear picture drops
    // the unit's stop, so that Send falls back to kLayerUntilReplaced.
    const std::optional<REFERENCE_TIME> start = unit->start;
    const std::optional<REFERENCE_TIME> stop = shows ? unit->stop : std::nullopt;
    std::shared_ptr<const Unit> up = shows ? std::shared_ptr<const Unit>(std::move(unit)) : nullptr;
    // Held from the change of current_ to the end of the delivery, so that a Redraw on another
    // thread cannot send the older unit after this one.
    std::lock_guard send(sendMutex_);
    {
        std::lock_guard lock(mutex_);
        current_ = up;
    }
    return Send(up, start, stop, true);
}

HRESULT DvdSubpictureDecoder::ReceiveBeginFlush(InputPinBase* pin) {
    {
        // Takes mutex_ alone: sendMutex_ is held across Deliver, and waiting for it here would
        // hold the flush up behind a delivery in progress.
        std::lock_guard lock(mutex_);
        current_.reset();
    }
    return TransformBase::ReceiveBeginFlush(pin);
}

void DvdSubpictureDecoder::Flush() { avcodec_flush_buffers(codec_->context); }

HRESULT DvdSubpictureDecoder::Send(const std::shared_ptr<const Unit>& unit, std::optional<REFERENCE_TIME> start,
                                   std::optional<REFERENCE_TIME> stop, bool highlighted) {
    if (!Output()->IsConnected()) return S_OK;  // nobody shows them: the units are still read
    std::array<std::uint32_t, 16> palette;
    DVD_SUBPICTURE_HIGHLIGHT highlight;
    bool show;
    {
        std::lock_guard lock(mutex_);
        palette = palette_;
        highlight = highlight_;
        show = show_;
    }
    auto sample = std::make_shared<MediaSample>();
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    sample->SetSize(pixels * 4);  // all transparent
    auto* out = reinterpret_cast<std::uint32_t*>(sample->GetPointer());
    // A forced unit is drawn even with sub-pictures off. When nothing is drawn the clear sample
    // still goes out, since that is what takes the earlier picture away.
    if (unit && (show || unit->forced)) {
        const bool lit = highlighted && highlight.Active;
        for (int y = 0; y < unit->height; ++y) {
            const int fy = unit->y + y;
            if (fy < 0 || fy >= height_) continue;
            for (int x = 0; x < unit->width; ++x) {
                const int fx = unit->x + x;
                if (fx < 0 || fx >= width_) continue;
                const BYTE kind = unit->kinds[static_cast<std::size_t>(y) * unit->width + x];
                BYTE colour = unit->colour[kind];
                BYTE contrast = unit->contrast[kind];
                if (lit && Inside(highlight.Area, fx, fy)) {
                    // These limits keep the index within the 16 palette entries and contrast × 17
                    // within the 8 bits of alpha.
                    colour = highlight.Color[kind] & 0x0F;
                    contrast = std::min<BYTE>(highlight.Contrast[kind], 15);
                }
                if (!contrast) continue;
                out[static_cast<std::size_t>(fy) * width_ + fx] =
                    (static_cast<std::uint32_t>(contrast * 17) << 24) | palette[colour];
            }
        }
    }
    if (start) sample->SetTime(*start, stop.value_or(kLayerUntilReplaced));
    sample->SetSyncPoint(true);
    HRESULT hr = Output()->Deliver(std::move(sample));
    return FAILED(hr) ? hr : S_OK;
}

HRESULT DvdSubpictureDecoder::Redraw() {
    std::lock_guard send(sendMutex_);
    std::shared_ptr<const Unit> unit;
    DVD_SUBPICTURE_HIGHLIGHT highlight;
    {
        std::lock_guard lock(mutex_);
        unit = current_;
        highlight = highlight_;
    }
    if (!unit || !Output()->IsConnected()) return S_OK;
    std::optional<REFERENCE_TIME> start = unit->start;
    // With a unit at 1000 and a highlight from 1500 to 2000, the lit picture starts at 1500 and a
    // second, plain one at 2000. A highlight Start or End of 0 counts as not given, and a unit
    // without a start gets no second picture.
    if (highlight.Active && highlight.Start && start && highlight.Start > *start) start = highlight.Start;
    HRESULT hr = Send(unit, start, unit->stop, true);
    if (SUCCEEDED(hr) && highlight.Active && highlight.End && start && highlight.End > *start)
        hr = Send(unit, highlight.End, unit->stop, false);
    return hr;
}

HRESULT DvdSubpictureDecoder::SetPalette(const DWORD YCrCb[16]) {
    if (!YCrCb) return E_POINTER;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < palette_.size(); ++i) palette_[i] = ToRgb(YCrCb[i]);
    }
    // mutex_ has been released by now: Redraw locks it again, and one thread cannot lock a
    // std::mutex twice.
    return Redraw();
}

HRESULT DvdSubpictureDecoder::SetHighlight(const DVD_SUBPICTURE_HIGHLIGHT* highlight) {
    {
        std::lock_guard lock(mutex_);
        // Null puts back the value-initialised highlight that the decoder began with.
        highlight_ = highlight ? *highlight : DVD_SUBPICTURE_HIGHLIGHT{};
    }
    return Redraw();
}

HRESULT DvdSubpictureDecoder::ShowSubpictures(bool show) {
    {
        std::lock_guard lock(mutex_);
        // Repeating the present setting sends no new picture.
        if (show_ == show) return S_OK;
        show_ = show;
    }
    return Redraw();
}

}  // namespace vantaro
