// Scales and converts one picture per call with the scaling library, keeping its
// context between calls of the same geometry (the usual case: every frame of a
// stream goes to the same window size).
//
// Output is RGB32 as the windows and the overlay keep it: one 32-bit pixel
// 0xFFRRGGBB per pixel, top row first. One scaler belongs to one thread at a time.
#pragma once

#include "VideoFormat.h"

#include <cstdint>
#include <vector>

struct SwsContext;

namespace vantaro {

class VideoScaler {
public:
    VideoScaler() = default;
    ~VideoScaler();
    VideoScaler(const VideoScaler&) = delete;
    VideoScaler& operator=(const VideoScaler&) = delete;

    // Scales the part `crop` of `source` (picture pixels; clipped to the picture) to
    // `into` inside an RGB32 image of width × height pixels at `pixels` (strideBytes per
    // row). Pixels outside `into` are left alone. False when nothing could be drawn
    // (empty rectangles, or the library refused the geometry).
    bool ToRgb32(const VideoPicture& source, const RECT& crop, std::uint32_t* pixels, std::ptrdiff_t strideBytes,
                 const RECT& into);

    // Converts the whole of `source` to I420 at its own size into `buffer` (resized to
    // fit) and describes the result in `result`.
    bool ToI420(const VideoPicture& source, std::vector<BYTE>& buffer, VideoPicture* result);

private:
    SwsContext* context_ = nullptr;
};

}  // namespace vantaro
