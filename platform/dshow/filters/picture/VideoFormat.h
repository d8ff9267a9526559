// The raw picture formats our video filters exchange, read from a media type, and
// where a sample's planes lie.
//
// Three layouts travel between the decoder, the overlay mixer and the video renderer:
//   I420     three planes one after the other: Y (width × height, stride width), then
//            U and V ((width+1)/2 × (height+1)/2 each, stride (width+1)/2);
//   RGB32    one plane of B, G, R, X bytes; top row first when biHeight is negative,
//            bottom row first when it is positive;
//   Decoded  any pixel layout of the decoding library (MEDIASUBTYPE_DecodedPicture),
//            its planes one after the other with rows of no padding.
// Every format also says what its pixels mean (VideoColour): the YUV matrix, the
// range, primaries, transfer and chroma siting. A type that does not say gets the
// usual defaults: BT.709 for HD sizes, BT.601 otherwise, limited range for YUV.
// A type with another layout, a zero or absurd size or a short format block is not a
// VideoFormat at all, so a filter refuses it at connection time.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MediaType.h"

#include <cstddef>
#include <optional>

namespace vantaro {

enum class VideoLayout { I420, RGB32, Decoded };

// The decoding library's ids (see VIDEO_PICTURE_INFO), always resolved: matrix and
// range are never "unspecified" in a VideoFormat.
struct VideoColour {
    int matrix = 6;          // BT.601 (SMPTE 170M)
    int range = 1;           // 1 limited, 2 full
    int primaries = 2;
    int transfer = 2;
    int chromaLocation = 0;

    bool FullRange() const { return range == 2; }
    bool operator==(const VideoColour&) const = default;
};

struct VideoFormat {
    VideoLayout layout = VideoLayout::I420;
    int pixelFormat = 0;        // the decoding library's id of the layout
    int width = 0;
    int height = 0;
    bool bottomUp = false;      // RGB32 rows stored bottom row first
    DWORD aspectX = 0;          // picture aspect ratio, reduced (width:height when
    DWORD aspectY = 0;          // the type does not say otherwise)
    VideoColour colour;

    // Bytes one picture takes.
    std::size_t ImageSize() const;
};

// A picture in memory, not owned: up to four planes with their strides in bytes
// (negative for bottom-up RGB32, the plane pointer then at the top row).
struct VideoPicture {
    VideoLayout layout = VideoLayout::I420;
    int pixelFormat = 0;
    int width = 0;
    int height = 0;
    const BYTE* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    int strides[4] = {0, 0, 0, 0};
    VideoColour colour;
};

// The largest picture side we accept; anything bigger is a broken type.
inline constexpr int kMaxVideoSide = 16384;

// The usual meaning of a picture whose stream does not say: `tagged` with its
// unspecified members filled in for a width × height picture in `pixelFormat`
// (full range for the JPEG layouts and for RGB; `jpegFamily` for codecs whose
// pictures are full range by definition).
VideoColour ResolveColour(VideoColour tagged, int width, int height, int pixelFormat, bool jpegFamily);

// Whether the scaling library can read pictures in this layout.
bool IsDisplayableLayout(int pixelFormat);

// The format of a MEDIATYPE_Video type with FORMAT_VideoInfo or FORMAT_VideoInfo2
// in one of the layouts; nullopt otherwise.
std::optional<VideoFormat> ReadVideoFormat(const AM_MEDIA_TYPE& mt);

// Where the planes of a picture in `format` lie in `data`; nullopt when `size` is too
// small for one picture.
std::optional<VideoPicture> DescribePicture(const VideoFormat& format, const BYTE* data, std::size_t size);
// The picture a sample of `format` carries: the planes it shares when they are a
// picture of that format (read in place, no copy), else its bytes as above.
std::optional<VideoPicture> SamplePicture(const VideoFormat& format, const MediaSample& sample);
// Whether a sample carries a whole picture of `format`, without packing shared planes.
bool HoldsPicture(const VideoFormat& format, const MediaSample& sample);

}  // namespace vantaro
