#include "platform/dshow/filters/picture/VideoPicturePipeline.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

namespace vantaro {

namespace {

// The scaling library writes RGB at an odd width about three times slower than at
// an even one when it scales on the way (measured: 640×480 to 387×290 RGB32 in one
// pass 0.8 ms, through 8-bit 4:2:0 at that size 0.3 ms). For 8-bit 4:2:0 sources,
// the usual case, the two passes lose nothing.
bool FasterInTwoPasses(const VideoPicture& source, int width, int height) {
    const bool eightBit420 = source.pixelFormat == AV_PIX_FMT_YUV420P || source.pixelFormat == AV_PIX_FMT_YUVJ420P;
    return eightBit420 && (width & 1) && !(width == source.width && height == source.height);
}

}  // namespace

bool VideoPicturePipeline::Render(const VideoPicture& source, const RECT& crop, const VideoColorControls* controls,
                                  std::uint32_t* pixels, std::ptrdiff_t strideBytes, const RECT& into) {
    const int width = into.right - into.left;
    const int height = into.bottom - into.top;
    const bool neutral = !controls || controls->Neutral();
    if (neutral && !FasterInTwoPasses(source, width, height))
        return toScreen_.ToRgb32(source, crop, pixels, strideBytes, into);
    if (width <= 0 || height <= 0 || !pixels) return false;
    VideoFormat work;
    work.layout = VideoLayout::I420;
    work.pixelFormat = AV_PIX_FMT_YUV420P;
    work.width = width;
    work.height = height;
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source.pixelFormat));
    const bool rgb = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
    work.colour = rgb ? VideoColour{} : source.colour;  // RGB goes to BT.601, limited range
    work_.resize(work.ImageSize());
    auto picture = DescribePicture(work, work_.data(), work_.size());
    if (!picture || !toWork_.Scale(source, crop, *picture, RECT{0, 0, width, height})) return false;

    if (!neutral && !controls->TablesNeutral()) controls->Apply(*picture, *picture);
    if (!neutral && controls->Sharpness() != VideoSharpener::kNeutral) {
        if (auto sharpened = sharpener_.Apply(*picture, controls->Sharpness())) picture = sharpened;
    }
    return toScreen_.ToRgb32(*picture, RECT{0, 0, width, height}, pixels, strideBytes, into);
}

}  // namespace vantaro
