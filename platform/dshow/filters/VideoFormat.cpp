/*
 * Turns a media type into a checked VideoFormat and finds the planes of a picture stored in that
 * format. ReadVideoFormat does the validation; ImageSize and DescribePicture rely on its positive,
 * bounded sizes and do not check them again. Both use the same rounding for chroma, so the planes
 * fill exactly the size that is computed.
 */
#include "VideoFormat.h"

#include <numeric>

namespace vantaro {

namespace {

constexpr DWORD kFourccI420 = 0x30323449;

// The picture header and aspect of either video format block.
const BITMAPINFOHEADER* HeaderOf(const AM_MEDIA_TYPE& mt, DWORD* aspectX, DWORD* aspectY) {
    if (!mt.pbFormat) return nullptr;
    // The aspect outputs are left alone for this block type, so the caller's zeros stay and mean
    // "not given".
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        return &reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    }
    if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* vih2 = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
        *aspectX = vih2->dwPictAspectRatioX;
        *aspectY = vih2->dwPictAspectRatioY;
        return &vih2->bmiHeader;
    }
    return nullptr;
}

}  // namespace

// The sides are widened before multiplying. Odd sizes round the chroma up: 7×5 in I420 takes 35 +
// 2 × 4 × 3 = 59 bytes.
std::size_t VideoFormat::ImageSize() const {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (layout == VideoLayout::RGB32) return w * h * 4;
    const std::size_t cw = (w + 1) / 2;
    const std::size_t ch = (h + 1) / 2;
    return w * h + 2 * cw * ch;
}

std::optional<VideoFormat> ReadVideoFormat(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video) return std::nullopt;
    DWORD aspectX = 0;
    DWORD aspectY = 0;
    const BITMAPINFOHEADER* bmi = HeaderOf(mt, &aspectX, &aspectY);
    if (!bmi) return std::nullopt;

    VideoFormat format;
    if (mt.subtype == MEDIASUBTYPE_I420 && bmi->biCompression == kFourccI420) {
        format.layout = VideoLayout::I420;
        // DescribePicture has no bottom-up case for planar pictures, so a negative height is
        // refused here.
        if (bmi->biHeight <= 0) return std::nullopt;
    } else if (mt.subtype == MEDIASUBTYPE_RGB32 && bmi->biCompression == BI_RGB && bmi->biBitCount == 32) {
        format.layout = VideoLayout::RGB32;
        format.bottomUp = bmi->biHeight > 0;
    } else {
        return std::nullopt;
    }
    format.width = bmi->biWidth;
    format.height = bmi->biHeight < 0 ? -bmi->biHeight : bmi->biHeight;
    if (format.width <= 0 || format.height <= 0 || format.width > kMaxVideoSide || format.height > kMaxVideoSide)
        return std::nullopt;

    // One zero is enough to discard the pair. After this both values are positive, so the divisor
    // below cannot be zero: 1920×1080 has 120 and becomes 16:9.
    if (aspectX == 0 || aspectY == 0) {
        aspectX = static_cast<DWORD>(format.width);
        aspectY = static_cast<DWORD>(format.height);
    }
    const DWORD g = std::gcd(aspectX, aspectY);
    format.aspectX = aspectX / g;
    format.aspectY = aspectY / g;
    return format;
}

std::optional<VideoPicture> DescribePicture(const VideoFormat& format, const BYTE* data, std::size_t size) {
    // A larger buffer is accepted and its tail ignored. The returned planes point into data, which
    // must outlive them.
    if (!data || size < format.ImageSize()) return std::nullopt;
    VideoPicture picture;
    picture.layout = format.layout;
    picture.width = format.width;
    picture.height = format.height;
    if (format.layout == VideoLayout::RGB32) {
        const int stride = format.width * 4;
        if (format.bottomUp) {
            // Starts at the last stored row, which is the top of the picture, and steps backwards.
            // For 4×3 the stride is 16, so the plane starts at byte 32 and the bottom row is at
            // byte 0.
            picture.planes[0] = data + static_cast<std::size_t>(format.height - 1) * static_cast<std::size_t>(stride);
            picture.strides[0] = -stride;
        } else {
            picture.planes[0] = data;
            picture.strides[0] = stride;
        }
        return picture;
    }
    const int cw = (format.width + 1) / 2;
    const int ch = (format.height + 1) / 2;
    const std::size_t ySize = static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height);
    const std::size_t cSize = static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch);
    picture.planes[0] = data;
    // For 7×5, U starts at byte 35 and V at 47, and the picture ends at 59.
    picture.planes[1] = data + ySize;
    picture.planes[2] = data + ySize + cSize;
    picture.strides[0] = format.width;
    picture.strides[1] = cw;
    picture.strides[2] = cw;
    return picture;
}

}  // namespace vantaro
