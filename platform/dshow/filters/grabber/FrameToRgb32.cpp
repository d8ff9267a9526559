/*
 * Reads the picture layout out of a media type, locates the picture inside the sample's bytes and
 * has the scaler write it as 32-bit pixels; a step that fails ends the call with false.
 */
#include "platform/dshow/filters/grabber/FrameToRgb32.h"

#include "platform/dshow/filters/picture/VideoFormat.h"

namespace vantaro {

bool FrameToRgb32::PictureSize(const AM_MEDIA_TYPE& mt, int* width, int* height) {
    auto format = ReadVideoFormat(mt);
    if (!format || !width || !height) return false;
    *width = format->width;
    *height = format->height;
    return true;
}

bool FrameToRgb32::Convert(const AM_MEDIA_TYPE& mt, const MediaSample& sample, std::uint32_t* pixels, int width,
                           int height) {
    auto format = ReadVideoFormat(mt);
    if (!format || !pixels || width <= 0 || height <= 0) return false;
    auto picture = SamplePicture(*format, sample);
    if (!picture) return false;
    const RECT crop{0, 0, format->width, format->height};
    const RECT into{0, 0, width, height};
    // Four bytes per pixel and no padding: 720 pixels make rows 2880 bytes apart.
    return scaler_.ToRgb32(*picture, crop, pixels, static_cast<std::ptrdiff_t>(width) * 4, into);
}

}  // namespace vantaro
