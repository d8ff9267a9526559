// Turns a grabbed picture of any raw layout into RGB32 pixels (0xFFRRGGBB, top row
// first, full range), scaled to the size asked, as a bitmap holds them.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/filters/picture/VideoScaler.h"

#include <cstdint>

namespace vantaro {

class FrameToRgb32 {
public:
    // The picture size of a video type; false for anything but a raw picture.
    static bool PictureSize(const AM_MEDIA_TYPE& mt, int* width, int* height);
    // The picture `sample` of type `mt` into width × height pixels (width per row).
    bool Convert(const AM_MEDIA_TYPE& mt, const MediaSample& sample, std::uint32_t* pixels, int width, int height);

private:
    VideoScaler scaler_;
};

}  // namespace vantaro
