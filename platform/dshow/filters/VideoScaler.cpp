/*
 * Converts or scales pictures through one swscale context that both methods share. Each call first
 * works out its geometry, then asks for a context that matches it, then hands plane pointers and
 * strides to the library. A call whose sizes and formats equal those of the call before reuses the
 * context; alternating between the two methods with different settings rebuilds it each time.
 */
#include "VideoScaler.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace vantaro {

namespace {

AVPixelFormat PixelFormatOf(VideoLayout layout) {
    return layout == VideoLayout::I420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
}

// The crop clipped to the picture; I420 crops start on even pixels so that the chroma
// planes line up with the luma plane.
RECT ClipCrop(const VideoPicture& source, const RECT& crop) {
    RECT r{std::max(0, crop.left), std::max(0, crop.top), std::min(source.width, crop.right),
           std::min(source.height, crop.bottom)};
    if (source.layout == VideoLayout::I420) {
        // Rounds down to even: a left of 5 becomes 4. The right edge stays put, so the clipped
        // width grows by one.
        r.left &= ~1;
        r.top &= ~1;
    }
    return r;
}

}  // namespace

VideoScaler::~VideoScaler() { sws_freeContext(context_); }

bool VideoScaler::ToRgb32(const VideoPicture& source, const RECT& crop, std::uint32_t* pixels,
                          std::ptrdiff_t strideBytes, const RECT& into) {
    const RECT c = ClipCrop(source, crop);
    const int srcW = c.right - c.left;
    const int srcH = c.bottom - c.top;
    const int dstW = into.right - into.left;
    const int dstH = into.bottom - into.top;
    // A crop wholly outside the picture gives a zero or negative size after clipping and ends
    // here, before the library sees it.
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0 || !pixels) return false;

    // The old context goes in and is freed by the library if it does not fit, so the result must
    // replace context_ even when it is null.
    context_ = sws_getCachedContext(context_, srcW, srcH, PixelFormatOf(source.layout), dstW, dstH,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context_) return false;

    const std::uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    int strides[4] = {0, 0, 0, 0};
    if (source.layout == VideoLayout::RGB32) {
        planes[0] = source.planes[0] + static_cast<std::ptrdiff_t>(c.top) * source.strides[0] + c.left * 4;
        strides[0] = source.strides[0];
    } else {
        planes[0] = source.planes[0] + static_cast<std::ptrdiff_t>(c.top) * source.strides[0] + c.left;
        // Chroma planes have half the rows and half the columns: a crop at left 4, top 10 starts
        // at column 2, row 5 of each.
        for (int i = 1; i < 3; ++i)
            planes[i] = source.planes[i] + static_cast<std::ptrdiff_t>(c.top / 2) * source.strides[i] + c.left / 2;
        for (int i = 0; i < 3; ++i) strides[i] = source.strides[i];
    }
    // The output starts at the corner of `into` but steps by the full image stride, which leaves
    // the pixels beside it untouched.
    std::uint8_t* out[4] = {reinterpret_cast<std::uint8_t*>(pixels) + into.top * strideBytes + into.left * 4, nullptr,
                            nullptr, nullptr};
    int outStrides[4] = {static_cast<int>(strideBytes), 0, 0, 0};
    return sws_scale(context_, planes, strides, 0, srcH, out, outStrides) > 0;
}

bool VideoScaler::ToI420(const VideoPicture& source, std::vector<BYTE>& buffer, VideoPicture* result) {
    VideoFormat format;
    format.layout = VideoLayout::I420;
    format.width = source.width;
    format.height = source.height;
    // The planes put in `result` point into this buffer, so the description holds only until the
    // buffer is resized again or destroyed.
    buffer.resize(format.ImageSize());
    auto described = DescribePicture(format, buffer.data(), buffer.size());
    if (!described) return false;

    context_ = sws_getCachedContext(context_, source.width, source.height, PixelFormatOf(source.layout), source.width,
                                    source.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context_) return false;
    const std::uint8_t* planes[4] = {source.planes[0], source.planes[1], source.planes[2], nullptr};
    int strides[4] = {source.strides[0], source.strides[1], source.strides[2], 0};
    std::uint8_t* out[4] = {buffer.data(), const_cast<BYTE*>(described->planes[1]),
                            const_cast<BYTE*>(described->planes[2]), nullptr};
    int outStrides[4] = {described->strides[0], described->strides[1], described->strides[2], 0};
    if (sws_scale(context_, planes, strides, 0, source.height, out, outStrides) <= 0) return false;
    *result = *described;
    return true;
}

}  // namespace vantaro
