/*
 * Draws a cropped picture into 32-bit pixels, with optional colour controls. Neutral controls take
 * the direct path; otherwise the picture is scaled into an I420 buffer of the destination's size,
 * adjusted and sharpened there, then converted. The buffer is kept between calls.
 */
#include "VideoPicturePipeline.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

namespace vantaro {

bool VideoPicturePipeline::Render(const VideoPicture& source, const RECT& crop, const VideoColorControls* controls,
                                  std::uint32_t* pixels, std::ptrdiff_t strideBytes, const RECT& into) {
    if (!controls || controls->Neutral()) return toScreen_.ToRgb32(source, crop, pixels, strideBytes, into);

    const int width = into.right - into.left;
    const int height = into.bottom - into.top;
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
    // picture points into work_, so work_ must not be resized until the final conversion is done.
    auto picture = DescribePicture(work, work_.data(), work_.size());
    if (!picture || !toWork_.Scale(source, crop, *picture, RECT{0, 0, width, height})) return false;

    // Works in place: source and target are the same picture.
    if (!controls->TablesNeutral()) controls->Apply(*picture, *picture);
    if (controls->Sharpness() != VideoSharpener::kNeutral) {
        // If sharpening yields nothing, the unsharpened picture is drawn.
        if (auto sharpened = sharpener_.Apply(*picture, controls->Sharpness())) picture = sharpened;
    }
    // The crop was already applied while scaling, so the whole work picture is used.
    return toScreen_.ToRgb32(*picture, RECT{0, 0, width, height}, pixels, strideBytes, into);
}

}  // namespace vantaro
