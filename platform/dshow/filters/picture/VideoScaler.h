// Scales and converts one picture per call with the scaling library, from any layout
// the decoding library has into any other, reading the source's pixels by its own
// colour description (matrix, range, chroma siting) and writing the target's by
// its own. The context is kept while geometry, layouts and colours stay the same
// (the usual case: every frame of a stream goes to the same window size).
//
// Scaling filter: area averaging when the picture is made smaller (its box widens
// with the ratio, so fine detail made small, as a 1080p picture in the 182×129 slot,
// averages out instead of shimmering), bilinear when it is made larger. Measured
// (bench_picture_pipeline, ScalingFilter): 1080p to the slot, area 0.6 ms against
// bilinear 1.0 ms, bicubic 1.25 ms and Lanczos 1.2 ms; 640×480 to 1080p, bilinear
// 2.3 ms against bicubic 4.1 ms and Lanczos 5.5 ms.
//
// Scaled 8-bit 4:2:0 goes to RGB32 through 4:2:2 at the target's size (the same
// picture but for rounding, cheaper), and nothing is written outside `into`, though
// the library's fast converter writes in blocks (the .cpp says how).
//
// RGB32 as the windows and the overlay keep it: one 32-bit pixel 0xFFRRGGBB per
// pixel, top row first, full range. One scaler belongs to one thread at a time.
#pragma once

#include "platform/dshow/filters/picture/VideoFormat.h"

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

    // Scales the part `crop` of `source` (picture pixels; clipped to the picture, and
    // to whole chroma samples) to `into` inside `target`, whose planes, layout and
    // colours are given. Pixels outside `into` are left alone. False when nothing
    // could be drawn (empty rectangles, or the library refused the geometry).
    bool Scale(const VideoPicture& source, const RECT& crop, const VideoPicture& target, const RECT& into);

    // Scale into an RGB32 image of width × height pixels at `pixels` (strideBytes
    // per row).
    bool ToRgb32(const VideoPicture& source, const RECT& crop, std::uint32_t* pixels, std::ptrdiff_t strideBytes,
                 const RECT& into);

private:
    struct Key {
        int srcW = 0, srcH = 0, srcFormat = -1, dstW = 0, dstH = 0, dstFormat = -1;
        VideoColour srcColour, dstColour;
        bool operator==(const Key&) const = default;
    };
    SwsContext* context_ = nullptr;
    // Scaled 8-bit 4:2:0 to RGB32 goes through 4:2:2 of the target's size, and every
    // conversion of 8-bit YUV to RGB32 at the size through the converter below (the
    // .cpp says why).
    std::vector<std::uint8_t> between_;
    std::vector<std::uint8_t> padded_;  // scaled RGB32 rows with room for whole blocks
    bool ConvertAtSize(const std::uint8_t* const planes[4], const int strides[4], int format, const VideoColour& colour,
                       int width, int height, const VideoPicture& target, std::uint8_t* out);
    SwsContext* convert_ = nullptr;  // the rows' whole blocks
    SwsContext* tail_ = nullptr;     // one block, for the rest of each row
    std::vector<std::uint32_t> block_;
    Key key_;
    Key convertKey_;
};

// An RGB32 picture (B, G, R, 0xFF; full range) over `pixels`, for VideoScaler targets.
VideoPicture Rgb32Picture(std::uint32_t* pixels, int width, int height, std::ptrdiff_t strideBytes);

}  // namespace vantaro
