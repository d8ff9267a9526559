// Pictures laid over the video: sub-pictures, captions and the like, one layer per
// mixer input after the main picture, drawn in input order.
//
// A layer arrives as MEDIASUBTYPE_ARGB32 (straight alpha, B G R A in memory, rows top
// first) of any size; it covers the whole video frame and so scales with the picture
// (its fit, zoom and letterbox). On arrival it is premultiplied once and the box of
// its visible pixels noted: a fully transparent layer costs nothing per frame, a
// small sub-picture only its box. Scaling works on the premultiplied pixels (no dark
// fringes where a transparent edge meets colour), and the scaled layer is kept until
// the layer, the crop or the destination changes, so steady playback only blends.
//
// Timing: a layer picture is due from its start time; a stop time, when it has one,
// ends it (nothing is drawn from then on), else it lasts until a later picture of the
// same input takes over. Of the pictures due, the one with the latest start wins, a
// later arrival over an earlier one with the same start (a redraw, such as a new
// button highlight). Untimed pictures are due at once; a picture counts as due up to
// a millisecond before its start (time stamps of different clocks round apart). A
// flush clears an input. Between flushes the times asked only go forward, so a
// picture that ended, or that a later start took over from, a second before the latest
// time asked is let go: an input holds what is up and what is still to come, not
// what has been (subtitles send a full-frame picture per line).
#pragma once

#include "platform/com/Types.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/interfaces/MixerInterfaces.h"
#include "platform/dshow/base/MediaSample.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct SwsContext;

namespace vantaro {

struct LayerPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied B G R A
    RECT visible{};                     // the box of pixels with alpha; empty: nothing to draw
    std::optional<REFERENCE_TIME> start;
    std::optional<REFERENCE_TIME> stop;
    std::uint64_t serial = 0;           // arrival order within the process

    bool Empty() const { return visible.right <= visible.left || visible.bottom <= visible.top; }
};

// A layer picture from straight-alpha B G R A rows. With blackIsClear, alpha is
// ignored and every pixel that is not black is opaque (raw video used as a layer).
// Null when the size is not positive, the stride too small, or over the picture limit.
std::shared_ptr<const LayerPicture> MakeLayerPicture(const BYTE* bgra, int width, int height,
                                                     std::ptrdiff_t strideBytes, bool blackIsClear = false);

// A sample's stop time that leaves the picture up until the next one. A stop at or
// before the start means the same.
inline constexpr REFERENCE_TIME kLayerUntilReplaced = INT64_MAX;

// What an ARGB32 layer type says: FORMAT_VideoInfo, 32 bits, biHeight negative for
// rows top first (positive: bottom first); stride width × 4.
struct LayerFormat {
    int width = 0;
    int height = 0;
    bool topDown = true;
};
std::optional<LayerFormat> ReadLayerFormat(const AM_MEDIA_TYPE& mt);
// The type a layer source offers: width × height, rows top first.
HRESULT MakeLayerType(int width, int height, AM_MEDIA_TYPE* mt);
// Whether mt is that type (what a layer source's output accepts).
bool IsLayerType(const AM_MEDIA_TYPE& mt, int width, int height);
// The picture a layer sample holds, with its times; null when the sample is short.
std::shared_ptr<const LayerPicture> ReadLayerSample(const LayerFormat& format, const MediaSample& sample);

// The timed pictures of one layer input. Thread-safe: the input's streaming thread
// adds, the threads that mix ask.
class LayerTimeline {
public:
    void Add(std::shared_ptr<const LayerPicture> picture);
    void Clear();
    // The picture to draw for a main picture at `time` (nullopt: untimed); null for none.
    std::shared_ptr<const LayerPicture> At(std::optional<REFERENCE_TIME> time) const;

private:
    void LetGoOfPastLocked();

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const LayerPicture>> pictures_;
    mutable std::optional<REFERENCE_TIME> latest_;  // the latest time asked since the last flush
};

// Of the layer inputs (anything with `pin` and `timeline`; unconnected ones are left
// out), the pictures to draw over the main picture `sample`, into `due`; true when
// one of them shows.
template <class Inputs>
bool DueLayers(const MediaSample& sample, Inputs& inputs, std::vector<std::shared_ptr<const LayerPicture>>& due) {
    due.clear();
    bool any = false;
    REFERENCE_TIME start = 0, stop = 0;
    const bool timed = sample.GetTime(&start, &stop);
    for (auto& input : inputs) {
        if (!input.pin->IsConnected()) continue;
        due.push_back(input.timeline.At(timed ? std::optional<REFERENCE_TIME>(start) : std::nullopt));
        any = any || due.back();
    }
    return any;
}

// Where a layer goes: `place` of the destination (normalised, (0, 0, 1, 1) all of it;
// what falls outside is cut off), with a constant alpha (0 … 1) over its own. A layer
// over the frame (`whole` false) shows the crop's part of it, as the picture does; a
// picture of its own (`whole` true: the picture itself, a bitmap) shows all of it.
struct LayerPlacement {
    NORMALIZEDRECT place{0, 0, 1, 1};
    float alpha = 1;
    bool whole = false;
};

// Draws layers over a converted picture. One blender belongs to one thread: it keeps
// each layer's scaled pixels for the next frame.
class LayerBlender {
public:
    LayerBlender();
    ~LayerBlender();
    LayerBlender(const LayerBlender&) = delete;
    LayerBlender& operator=(const LayerBlender&) = delete;

    // `crop` is the shown part of a videoWidth × videoHeight frame, drawn on `into` of
    // the RGB32 image at `pixels` (strideBytes per row). Each layer is stretched over
    // the whole frame, so the same crop of it lands on the same place. Null layers and
    // empty ones are skipped.
    void Draw(const std::vector<std::shared_ptr<const LayerPicture>>& layers, int videoWidth, int videoHeight,
              const RECT& crop, const RECT& into, std::uint32_t* pixels, std::ptrdiff_t strideBytes);
    // The same with a placement per layer (`places` as long as `layers`).
    void Draw(const std::vector<std::shared_ptr<const LayerPicture>>& layers, const std::vector<LayerPlacement>& places,
              int videoWidth, int videoHeight, const RECT& crop, const RECT& into, std::uint32_t* pixels,
              std::ptrdiff_t strideBytes);

private:
    struct Scaled;
    const Scaled* Scale(std::size_t slot, const std::shared_ptr<const LayerPicture>& layer, int videoWidth,
                        int videoHeight, const RECT& crop, int width, int height);

    std::vector<std::unique_ptr<Scaled>> scaled_;
    SwsContext* sws_ = nullptr;
};

}  // namespace vantaro
