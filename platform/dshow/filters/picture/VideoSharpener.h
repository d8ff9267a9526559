// The sharpness colour control as a real filter: the filter library's unsharp mask
// on the luma of an 8-bit 4:2:0 picture, 5×5, its amount following the control
// (0..10, 5 neutral): above 5 it sharpens (amount 0.4 per step, up to 2), below it
// softens (down to a plain 5×5 blur at 0).
//
// One sharpener belongs to one thread; it keeps its filter chain between pictures of
// the same size and strength.
#pragma once

#include "platform/dshow/filters/picture/VideoFormat.h"

#include <memory>

struct AVFrame;

namespace vantaro {

class VideoFilterGraph;

class VideoSharpener {
public:
    static constexpr LONG kNeutral = 5;

    VideoSharpener();
    ~VideoSharpener();
    VideoSharpener(const VideoSharpener&) = delete;
    VideoSharpener& operator=(const VideoSharpener&) = delete;

    // `picture` (I420) sharpened or softened by `sharpness`; the result lives in this
    // sharpener until the next call. nullopt when the filter failed.
    std::optional<VideoPicture> Apply(const VideoPicture& picture, LONG sharpness);

private:
    LONG sharpness_ = kNeutral;
    std::unique_ptr<VideoFilterGraph> graph_;
    AVFrame* in_ = nullptr;
    AVFrame* out_ = nullptr;
};

}  // namespace vantaro
