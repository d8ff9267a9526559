#include "platform/dshow/filters/picture/VideoSharpener.h"

#include "platform/dshow/ffmpeg/VideoFilterGraph.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdio>

namespace vantaro {

namespace {

// The mask's amount: up to 2 for sharpening; down to −1, a plain 5×5 blur, for
// softening (further below the mask would turn detail over, not soften it).
double Amount(LONG sharpness) {
    const LONG steps = sharpness - VideoSharpener::kNeutral;
    return steps >= 0 ? steps * 0.4 : steps * 0.2;
}

}  // namespace

VideoSharpener::VideoSharpener() : in_(av_frame_alloc()), out_(av_frame_alloc()) {}

VideoSharpener::~VideoSharpener() {
    av_frame_free(&in_);
    av_frame_free(&out_);
}

std::optional<VideoPicture> VideoSharpener::Apply(const VideoPicture& picture, LONG sharpness) {
    if (!in_ || !out_ || picture.pixelFormat != AV_PIX_FMT_YUV420P) return std::nullopt;
    if (!graph_ || sharpness != sharpness_) {
        char description[96];
        std::snprintf(description, sizeof(description),
                      "unsharp=luma_msize_x=5:luma_msize_y=5:luma_amount=%.2f:chroma_amount=0",
                      Amount(sharpness));
        graph_ = std::make_unique<VideoFilterGraph>(description);
        sharpness_ = sharpness;
    }
    // The picture as a frame without a buffer of its own: the chain copies it in.
    av_frame_unref(in_);
    in_->format = AV_PIX_FMT_YUV420P;
    in_->width = picture.width;
    in_->height = picture.height;
    for (int i = 0; i < 3; ++i) {
        in_->data[i] = const_cast<std::uint8_t*>(picture.planes[i]);
        in_->linesize[i] = picture.strides[i];
    }
    const bool ok = graph_->Push(*in_) && graph_->Pull(out_);
    for (int i = 0; i < 3; ++i) in_->data[i] = nullptr;
    if (!ok) return std::nullopt;
    VideoPicture result = picture;
    for (int i = 0; i < 3; ++i) {
        result.planes[i] = out_->data[i];
        result.strides[i] = out_->linesize[i];
    }
    return result;
}

}  // namespace vantaro
