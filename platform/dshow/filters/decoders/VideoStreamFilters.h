// What the video decoder does to a stream's pictures before anyone downstream sees
// them, chosen from what the stream says about itself:
//   - interlaced (the stream's field order, or a picture flagged interlaced): a
//     motion-adaptive deinterlacer (bwdif), one picture per frame, only pictures
//     flagged interlaced are touched;
//   - a display rotation or mirror (the stream's display matrix, or a picture's):
//     the picture is turned, so its size and shape downstream are those shown;
//   - PQ or HLG transfer: tone-mapped to SDR BT.709 (zscale on zimg, then tonemap
//     with the Hable curve), 10-bit 4:2:0 out;
//   - BT.2020 primaries without HDR: converted to BT.709 primaries.
// Progressive, upright SDR streams pass straight through and cost nothing.
//
// Why here and not in the renderer: the deinterlacer needs every picture once, in
// order, with its time; the renderer and the mixer draw one picture many times. And
// a turned picture must be reported with its turned size from the connection on.
#pragma once

#include "platform/dshow/filters/decoders/DisplayOrientation.h"
#include "platform/dshow/ffmpeg/VideoFilterGraph.h"
#include "platform/com/HResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVFrame;

namespace vantaro {

class VideoStreamFilters {
public:
    // The stream's own description: quarter turns, mirror, and whether its field
    // order says it is interlaced.
    VideoStreamFilters(int turns, bool mirror, bool interlaced);

    ~VideoStreamFilters();
    VideoStreamFilters(const VideoStreamFilters&) = delete;
    VideoStreamFilters& operator=(const VideoStreamFilters&) = delete;

    // Hands `frame` (or what the filters make of it) to `emit`; a result other than
    // S_OK stops and is returned. The frame's colour tags must be resolved.
    using Emit = std::function<HRESULT(AVFrame* frame)>;
    HRESULT Process(AVFrame* frame, const Emit& emit);
    // End of stream: what the filters kept back.
    HRESULT Finish(const Emit& emit);
    // A seek: forget what the filters hold.
    void Reset();

    // The filter chain a frame like this one goes through; empty when none.
    std::string DescriptionFor(const AVFrame& frame);

private:
    HRESULT Drain(const Emit& emit);

    int turns_;
    bool mirror_;
    bool interlaced_;
    std::unique_ptr<VideoFilterGraph> graph_;
    AVFrame* out_ = nullptr;
};

}  // namespace vantaro
