/*
 * Turns 32-bit pictures with alpha into premultiplied layers, picks the one due at a given time
 * and blends layers over opaque pixels. MakeLayerPicture finds the box that is not clear and
 * numbers the picture; ReadLayerSample adds the sample's times. LayerTimeline holds such pictures,
 * and At chooses among them while also noting how far time has come, which tells Add what to let
 * go. LayerBlender keeps a scaled copy per slot, recognised by that number, and blends only its
 * visible box.
 */
#include "platform/dshow/filters/picture/PictureLayers.h"

#include "platform/dshow/filters/picture/PictureLimit.h"
#include "platform/dshow/base/MediaType.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace vantaro {

namespace {

constexpr std::size_t kKeptPictures = 32;  // per input; older ones are long past
// Times of streams with different clocks round differently (90 kHz, milliseconds,
// 100 ns): a picture this close before its start counts as at it.
constexpr REFERENCE_TIME kDueSlack = 10000;
// How far behind the latest time asked a redraw may still ask (the picture on screen
// drawn again while the next one is being mixed).
constexpr REFERENCE_TIME kPastMargin = 10000000;

// Starts at 1, so that the 0 of a fresh Scaled matches no picture numbered here; atomic, so that
// pictures made on different threads get different numbers.
std::atomic<std::uint64_t> nextSerial{1};

inline std::uint32_t Premultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    // The colour of a clear pixel is dropped, or scaling would bleed it into its neighbours.
    if (a == 0) return 0;
    auto mul = [a](std::uint32_t c) {
        // Together with the next line this divides by 255 with rounding: c = 200 at a = 128 gives
        // t = 25728, then (25728 + 100) >> 8 = 100.
        const std::uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

// Premultiplied s over opaque d.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    // Only d is multiplied, as s already holds its colour times alpha: 0x80808080 over opaque
    // white gives 128 + 127 = 255 in each channel.
    const std::uint32_t keep = 255 - a;
    auto channel = [&](int shift) {
        const std::uint32_t t = ((d >> shift) & 0xFF) * keep + 128;
        const std::uint32_t v = ((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8);
        // Exactly premultiplied colours stay within 255; the cap stops one that scaling rounded
        // above its alpha from carrying into the next channel.
        return std::min<std::uint32_t>(v, 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Premultiplied p times fade / 256.
inline std::uint32_t Fade(std::uint32_t p, std::uint32_t fade) {
    // Alpha fades along with the colours, so the result stays premultiplied: 0x80808080 at fade
    // 128 gives 0x40404040.
    return (((p >> 24) * fade >> 8) << 24) | ((((p >> 16) & 0xFF) * fade >> 8) << 16) |
           ((((p >> 8) & 0xFF) * fade >> 8) << 8) | ((p & 0xFF) * fade >> 8);
}

// With no time asked every picture is due, as is one without a start. At time 5,000,000 a start of
// 5,010,000 is due and 5,010,001 is not.
bool Due(const LayerPicture& p, std::optional<REFERENCE_TIME> time) {
    return !time || !p.start || *p.start <= *time + kDueSlack;
}

}  // namespace

std::shared_ptr<const LayerPicture> MakeLayerPicture(const BYTE* bgra, int width, int height,
                                                     std::ptrdiff_t strideBytes, bool blackIsClear) {
    // bgra is the top row as shown; for a bottom-up picture that is the last one in memory and the
    // stride is negative, hence the check on its size alone.
    if (!bgra || width <= 0 || height <= 0 || PictureTooLarge(width, height) ||
        (strideBytes < 0 ? -strideBytes : strideBytes) < static_cast<std::ptrdiff_t>(width) * 4)
        return nullptr;
    auto picture = std::make_shared<LayerPicture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The box starts inside out, so the first visible pixel sets all four sides, and a wholly
    // clear picture leaves right at 0 and gets no box. right and bottom are exclusive.
    LONG left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bgra + static_cast<std::ptrdiff_t>(y) * strideBytes;
        std::uint32_t* out = picture->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            // Alpha comes from the colour here, whatever the source's alpha byte holds: 0xFF000000
            // turns clear and 0x00102030 becomes 0xFF102030.
            if (blackIsClear) p = (p & 0x00FFFFFFu) ? (p | 0xFF000000u) : 0;
            p = Premultiply(p);
            out[x] = p;
            if (p >> 24) {
                left = std::min<LONG>(left, x);
                right = std::max<LONG>(right, x + 1);
                top = std::min<LONG>(top, y);
                bottom = y + 1;
            }
        }
    }
    if (right > left) picture->visible = RECT{left, top, right, bottom};
    picture->serial = nextSerial++;
    return picture;
}

std::optional<LayerFormat> ReadLayerFormat(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_ARGB32 || mt.formattype != FORMAT_VideoInfo ||
        !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return std::nullopt;
    const BITMAPINFOHEADER& bmi = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    const LONG height = bmi.biHeight < 0 ? -bmi.biHeight : bmi.biHeight;
    if (bmi.biBitCount != 32 || bmi.biWidth <= 0 || height <= 0 || PictureTooLarge(bmi.biWidth, height))
        return std::nullopt;
    return LayerFormat{bmi.biWidth, height, bmi.biHeight < 0};
}

HRESULT MakeLayerType(int width, int height, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = MEDIASUBTYPE_ARGB32;
    mt->formattype = FORMAT_VideoInfo;
    mt->bFixedSizeSamples = TRUE;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER)));
    if (!vih) return E_OUTOFMEMORY;
    *vih = VIDEOINFOHEADER{};
    vih->rcSource = RECT{0, 0, width, height};
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = -height;
    vih->bmiHeader.biBitCount = 32;
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    mt->lSampleSize = vih->bmiHeader.biSizeImage;
    return S_OK;
}

bool IsLayerType(const AM_MEDIA_TYPE& mt, int width, int height) {
    const std::optional<LayerFormat> format = ReadLayerFormat(mt);
    return format && format->width == width && format->height == height && format->topDown;
}

std::shared_ptr<const LayerPicture> ReadLayerSample(const LayerFormat& format, const MediaSample& sample) {
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(format.width) * 4;
    if (sample.GetSize() < static_cast<std::size_t>(stride) * static_cast<std::size_t>(format.height)) return nullptr;
    const BYTE* first = sample.GetPointer();
    // A bottom-up sample stores its top row last: at height 480 this skips 479 rows, and the
    // negative stride then walks back, so layers are top row first either way.
    if (!format.topDown) first += stride * (format.height - 1);
    auto made = MakeLayerPicture(first, format.width, format.height, format.topDown ? stride : -stride);
    if (!made) return nullptr;
    // Nobody else holds the picture yet, so its times can still be written; after the return it is
    // shared as const.
    auto picture = std::const_pointer_cast<LayerPicture>(made);
    REFERENCE_TIME start = 0, stop = 0;
    if (sample.GetTime(&start, &stop)) {
        picture->start = start;
        // Without a stop the picture stays up until a later one takes over; a stop at or before
        // the start counts as none.
        if (stop > start && stop != kLayerUntilReplaced) picture->stop = stop;
    }
    return picture;
}

// ---- LayerTimeline ---------------------------------------------------------------------

void LayerTimeline::Add(std::shared_ptr<const LayerPicture> picture) {
    if (!picture) return;
    std::lock_guard lock(mutex_);
    pictures_.push_back(std::move(picture));
    LetGoOfPastLocked();
    // Runs after the past pictures have gone, so the cap costs a picture only when too many still
    // count; the earliest arrival goes.
    if (pictures_.size() > kKeptPictures) pictures_.erase(pictures_.begin());
}

void LayerTimeline::LetGoOfPastLocked() {
    if (!latest_) return;
    // With latest_ at 50,000,000, past is 40,000,000. Of pictures starting at 10, 30 and 45
    // million without a stop, only the first goes: the second is still up at past.
    const REFERENCE_TIME past = *latest_ - kPastMargin;
    // The picture up at `past` has the latest start at or before it; earlier starts
    // never come back, and neither does what ended by then.
    std::optional<REFERENCE_TIME> current;
    for (const auto& p : pictures_)
        if (p->start && *p->start <= past) current = std::max(current.value_or(*p->start), *p->start);
    std::erase_if(pictures_, [&](const std::shared_ptr<const LayerPicture>& p) {
        return p->start && ((p->stop && *p->stop <= past) || (current && *p->start < *current));
    });
}

void LayerTimeline::Clear() {
    std::lock_guard lock(mutex_);
    pictures_.clear();
    // Kept, a late time from before would make Add treat new pictures with lower times as past and
    // drop them.
    latest_.reset();
}

std::shared_ptr<const LayerPicture> LayerTimeline::At(std::optional<REFERENCE_TIME> time) const {
    std::lock_guard lock(mutex_);
    // Only moves forward, so redrawing an earlier frame does not lower the limit Add works with.
    if (time) latest_ = std::max(latest_.value_or(*time), *time);
    const LayerPicture* best = nullptr;
    std::shared_ptr<const LayerPicture> chosen;
    for (const auto& p : pictures_) {  // in arrival order: a later one wins a tie
        if (!Due(*p, time)) continue;
        const REFERENCE_TIME start = p->start.value_or(INT64_MIN);
        if (!best || start >= best->start.value_or(INT64_MIN)) {
            best = p.get();
            chosen = p;
        }
    }
    // Clear and ended pictures are judged after the choice, not skipped during it, because they
    // still hide what came before. With starts at 10 and 20 million and the second stopping at 30
    // million, time 35 million shows nothing, not the first picture again.
    if (!chosen || chosen->Empty()) return nullptr;
    if (time && chosen->stop && *time >= *chosen->stop) return nullptr;
    return chosen;
}

// ---- LayerBlender ----------------------------------------------------------------------

struct LayerBlender::Scaled {
    std::uint64_t serial = 0;
    int videoWidth = 0, videoHeight = 0;
    RECT crop{};
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // width × height, premultiplied
    RECT visible{};                     // in these pixels
};

LayerBlender::LayerBlender() = default;

LayerBlender::~LayerBlender() { sws_freeContext(sws_); }

const LayerBlender::Scaled* LayerBlender::Scale(std::size_t slot, const std::shared_ptr<const LayerPicture>& layer,
                                                int videoWidth, int videoHeight, const RECT& crop, int width,
                                                int height) {
    if (scaled_.size() <= slot) scaled_.resize(slot + 1);
    auto& kept = scaled_[slot];
    if (kept && kept->serial == layer->serial && kept->videoWidth == videoWidth && kept->videoHeight == videoHeight &&
        kept->crop == crop && kept->width == width && kept->height == height)
        return kept.get();
    if (!kept) kept = std::make_unique<Scaled>();

    // The part of the layer under the crop.
    const double sx = static_cast<double>(layer->width) / videoWidth;
    const double sy = static_cast<double>(layer->height) / videoHeight;
    const int lx0 = std::clamp(static_cast<int>(std::floor(crop.left * sx)), 0, layer->width - 1);
    const int ly0 = std::clamp(static_cast<int>(std::floor(crop.top * sy)), 0, layer->height - 1);
    // At least one column and one row remain, so the divisions by cw and ch below are never by
    // zero.
    const int lx1 = std::clamp(static_cast<int>(std::ceil(crop.right * sx)), lx0 + 1, layer->width);
    const int ly1 = std::clamp(static_cast<int>(std::ceil(crop.bottom * sy)), ly0 + 1, layer->height);
    const int cw = lx1 - lx0;
    const int ch = ly1 - ly0;

    Scaled& s = *kept;
    s.serial = layer->serial;
    s.videoWidth = videoWidth;
    s.videoHeight = videoHeight;
    s.crop = crop;
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Filled in only at the very end, so that each early return below leaves it empty and Draw
    // skips the layer.
    s.visible = RECT{};

    // Where the visible box lands, a pixel wider for the filter's reach.
    const double fx = static_cast<double>(width) / cw;
    const double fy = static_cast<double>(height) / ch;
    RECT v{static_cast<LONG>(std::floor((layer->visible.left - lx0) * fx)) - 1,
           static_cast<LONG>(std::floor((layer->visible.top - ly0) * fy)) - 1,
           static_cast<LONG>(std::ceil((layer->visible.right - lx0) * fx)) + 1,
           static_cast<LONG>(std::ceil((layer->visible.bottom - ly0) * fy)) + 1};
    v.left = std::clamp<LONG>(v.left, 0, width);
    v.right = std::clamp<LONG>(v.right, v.left, width);
    v.top = std::clamp<LONG>(v.top, 0, height);
    v.bottom = std::clamp<LONG>(v.bottom, v.top, height);
    if (v.right <= v.left || v.bottom <= v.top) return kept.get();

    const std::uint32_t* src = layer->pixels.data() + static_cast<std::size_t>(ly0) * layer->width + lx0;
    // No filter is needed at equal size, but the rows are copied singly: the source steps by the
    // full layer width, the copy by the cropped one.
    if (cw == width && ch == height) {
        for (int y = 0; y < height; ++y)
            std::memcpy(s.pixels.data() + static_cast<std::size_t>(y) * width,
                        src + static_cast<std::size_t>(y) * layer->width, static_cast<std::size_t>(width) * 4);
    } else {
        // This call frees the old context when the sizes differ, so its result must replace sws_.
        // The pixels are premultiplied already, which lets edges fade out without picking up
        // colour from clear neighbours.
        sws_ = sws_getCachedContext(sws_, cw, ch, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND,
                                    nullptr, nullptr, nullptr);
        if (!sws_) return kept.get();
        const uint8_t* srcPlanes[4] = {reinterpret_cast<const uint8_t*>(src), nullptr, nullptr, nullptr};
        const int srcStrides[4] = {layer->width * 4, 0, 0, 0};
        uint8_t* dstPlanes[4] = {reinterpret_cast<uint8_t*>(s.pixels.data()), nullptr, nullptr, nullptr};
        const int dstStrides[4] = {width * 4, 0, 0, 0};
        if (sws_scale(sws_, srcPlanes, srcStrides, 0, ch, dstPlanes, dstStrides) <= 0) return kept.get();
    }
    s.visible = v;
    return kept.get();
}

void LayerBlender::Draw(const std::vector<std::shared_ptr<const LayerPicture>>& layers, int videoWidth,
                        int videoHeight, const RECT& crop, const RECT& into, std::uint32_t* pixels,
                        std::ptrdiff_t strideBytes) {
    Draw(layers, std::vector<LayerPlacement>(layers.size()), videoWidth, videoHeight, crop, into, pixels, strideBytes);
}

void LayerBlender::Draw(const std::vector<std::shared_ptr<const LayerPicture>>& layers,
                        const std::vector<LayerPlacement>& places, int videoWidth, int videoHeight, const RECT& crop,
                        const RECT& into, std::uint32_t* pixels, std::ptrdiff_t strideBytes) {
    const int width = into.right - into.left;
    const int height = into.bottom - into.top;
    if (width <= 0 || height <= 0 || videoWidth <= 0 || videoHeight <= 0 || crop.right <= crop.left ||
        crop.bottom <= crop.top)
        return;
    // The index is also the cache slot: a layer that keeps its place in the list is not scaled
    // again for each frame. Later layers cover earlier ones.
    for (std::size_t i = 0; i < layers.size() && i < places.size(); ++i) {
        const LayerPicture* layer = layers[i].get();
        const LayerPlacement& at = places[i];
        // The negated test also skips an alpha that is not a number.
        if (!layer || layer->Empty() || !(at.alpha > 0)) continue;
        // The layer's box in the destination.
        const LONG x0 = std::lround(at.place.left * width), x1 = std::lround(at.place.right * width);
        // place holds fractions of the destination: top 0.25 and bottom 0.75 at height 480 give
        // rows 120 up to 360.
        const LONG y0 = std::lround(at.place.top * height), y1 = std::lround(at.place.bottom * height);
        // Scale allocates the whole box, including what falls outside the destination, so its size
        // is limited first.
        if (x1 <= x0 || y1 <= y0 || PictureTooLarge(x1 - x0, y1 - y0)) continue;
        // A whole layer gives its own size as the video's, so nothing is cropped and it fills its
        // box; otherwise it is cut by the same crop as the video.
        const Scaled* s = at.whole ? Scale(i, layers[i], layer->width, layer->height,
                                           RECT{0, 0, layer->width, layer->height}, x1 - x0, y1 - y0)
                                   : Scale(i, layers[i], videoWidth, videoHeight, crop, x1 - x0, y1 - y0);
        if (!s || s->visible.right <= s->visible.left) continue;
        const std::uint32_t fade = at.alpha >= 1 ? 256 : static_cast<std::uint32_t>(std::lround(at.alpha * 256));
        // Rows count from the top of the box, which may lie outside the destination: with y0 = -10
        // and height 100, rows 10 to 109 at most are drawn, landing on 0 to 99.
        const LONG top = std::max<LONG>(s->visible.top, -y0), bottom = std::min<LONG>(s->visible.bottom, height - y0);
        const LONG left = std::max<LONG>(s->visible.left, -x0), right = std::min<LONG>(s->visible.right, width - x0);
        for (LONG y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(pixels) +
                                                         static_cast<std::ptrdiff_t>(into.top + y0 + y) * strideBytes) +
                        into.left + x0;
            const std::uint32_t* src = s->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->width);
            for (LONG x = left; x < right; ++x) row[x] = Over(fade == 256 ? src[x] : Fade(src[x], fade), row[x]);
        }
    }
}

}  // namespace vantaro
