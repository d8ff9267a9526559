// The raw picture formats our video filters exchange, read from a media type, and
// where a sample's planes lie.
//
// Two layouts travel between the decoder, the overlay mixer and the video renderer:
//   I420   three planes one after the other: Y (width × height, stride width), then
//          U and V ((width+1)/2 × (height+1)/2 each, stride (width+1)/2);
//   RGB32  one plane of B, G, R, X bytes; top row first when biHeight is negative,
//          bottom row first when it is positive.
// A type with another layout, a zero or absurd size or a short format block is not a
// VideoFormat at all, so a filter refuses it at connection time.
#pragma once

#include "platform/dshow/MediaSample.h"
#include "platform/dshow/MediaType.h"

#include <cstddef>
#include <optional>

namespace vantaro {

enum class VideoLayout { I420, RGB32 };

struct VideoFormat {
    VideoLayout layout = VideoLayout::I420;
    int width = 0;
    int height = 0;
    bool bottomUp = false;      // RGB32 rows stored bottom row first
    DWORD aspectX = 0;          // picture aspect ratio, reduced (width:height when
    DWORD aspectY = 0;          // the type does not say otherwise)

    // Bytes one picture takes.
    std::size_t ImageSize() const;
};

// A picture in memory, not owned: up to three planes with their strides in bytes
// (negative for bottom-up RGB32, the plane pointer then at the top row).
struct VideoPicture {
    VideoLayout layout = VideoLayout::I420;
    int width = 0;
    int height = 0;
    const BYTE* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

// The largest picture side we accept; anything bigger is a broken type.
inline constexpr int kMaxVideoSide = 16384;

// The format of a MEDIATYPE_Video type with FORMAT_VideoInfo or FORMAT_VideoInfo2
// in one of the two layouts; nullopt otherwise.
std::optional<VideoFormat> ReadVideoFormat(const AM_MEDIA_TYPE& mt);

// Where the planes of a picture in `format` lie in `data`; nullopt when `size` is too
// small for one picture.
std::optional<VideoPicture> DescribePicture(const VideoFormat& format, const BYTE* data, std::size_t size);

}  // namespace vantaro
