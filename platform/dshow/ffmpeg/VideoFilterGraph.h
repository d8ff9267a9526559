// One chain of the filter library's video filters ("bwdif=...", "transpose=clock",
// "unsharp=..."), fed frames and drained of the filtered ones.
//
// Why: deinterlacing, turning, tone-mapping and sharpening are well kept in the
// filter library; this is the one place that builds and runs its graphs. The chain
// is built for the first frame's size, layout and pixel shape, and built again when
// a frame comes with others (frames the old chain still held are then lost: at most
// the one a deinterlacer keeps back).
//
// The filter library itself is loaded when the first chain is built (FilterLibrary);
// when it cannot be, no chain is built and Push refuses every frame.
//
// Not thread-safe; one owner.
#pragma once

#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace vantaro {

class FilterLibrary;

class VideoFilterGraph {
public:
    explicit VideoFilterGraph(std::string description);
    ~VideoFilterGraph();
    VideoFilterGraph(const VideoFilterGraph&) = delete;
    VideoFilterGraph& operator=(const VideoFilterGraph&) = delete;

    // Feeds one frame (the caller keeps it). False when the chain cannot be built for
    // it or refuses it.
    bool Push(const AVFrame& frame);
    // No more frames: the chain gives out what it kept back.
    void PushEnd();
    // The next filtered frame, into `out` (emptied first); false when none is ready.
    bool Pull(AVFrame* out);
    // Forgets the chain and every frame in it (after a seek).
    void Reset();

    const std::string& Description() const { return description_; }

private:
    bool Build(const AVFrame& frame);

    std::string description_;
    const FilterLibrary* lib_ = nullptr;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    int width_ = 0, height_ = 0, format_ = -1, sarNum_ = 0, sarDen_ = 0;
};

}  // namespace vantaro
