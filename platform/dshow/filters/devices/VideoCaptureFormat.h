// A picture format a video device offers and the media type that carries it:
// RGB32 (top row first) for the 32-bit RGB layouts the X screen gives, and
// MEDIASUBTYPE_DecodedPicture for every other raw layout (a camera's YUYV, NV12,
// ...), both with a VIDEO_PICTURE_INFO naming the layout and its colours and
// with AvgTimePerFrame the frame interval.
#pragma once

#include "platform/dshow/base/MediaType.h"

#include <optional>

namespace vantaro {

struct VideoCaptureFormat {
    int pixelFormat = -1;  // the decoding library's id
    int width = 0;
    int height = 0;
    REFERENCE_TIME minInterval = 0;  // frame intervals the device can keep, 100-ns
    REFERENCE_TIME maxInterval = 0;
    REFERENCE_TIME defaultInterval = 0;
};

// What a type names: layout, size and frame interval.
struct VideoCaptureChoice {
    int pixelFormat = -1;
    int width = 0;
    int height = 0;
    REFERENCE_TIME interval = 0;  // 0: the type does not say
};

HRESULT MakeVideoCaptureType(const VideoCaptureFormat& format, REFERENCE_TIME interval, AM_MEDIA_TYPE* mt);
std::optional<VideoCaptureChoice> ReadVideoCaptureType(const AM_MEDIA_TYPE& mt);
// Bytes of one picture, rows without padding.
std::size_t VideoCaptureImageSize(const VideoCaptureFormat& format);

}  // namespace vantaro
