/*
 * Runs decoded frames through a libavfilter chain described by a text string. Push builds the
 * graph from the first frame and rebuilds it when the frame's shape changes, Pull hands out
 * finished frames until it returns false, and PushEnd makes the chain release what it holds.
 * Nothing here locks, so calls must not overlap.
 */
#include "VideoFilterGraph.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace vantaro {

VideoFilterGraph::VideoFilterGraph(std::string description) : description_(std::move(description)) {}

VideoFilterGraph::~VideoFilterGraph() { Reset(); }

void VideoFilterGraph::Reset() {
    // Freeing the graph also frees its filter contexts, so source_ and sink_ must be cleared with
    // it.
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    format_ = -1;
}

bool VideoFilterGraph::Build(const AVFrame& frame) {
    Reset();
    graph_ = avfilter_graph_alloc();
    if (!graph_) return false;
    graph_->nb_threads = 0;  // as many as the machine has
    const AVRational sar = frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0
                               ? frame.sample_aspect_ratio
                               : AVRational{1, 1};
    char args[160];
    // The time base is 100 ns, so frame timestamps must come in that unit.
    std::snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=1/10000000:pixel_aspect=%d/%d",
                  frame.width, frame.height, frame.format, sar.num, sar.den);
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    bool ok = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr, graph_) >= 0 &&
              avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                           graph_) >= 0;
    if (ok) {
        outputs = avfilter_inout_alloc();
        inputs = avfilter_inout_alloc();
        ok = outputs && inputs;
    }
    if (ok) {
        // The names are seen from outside the chain: the source's output feeds the chain's input
        // "in", and the chain's output "out" feeds the sink. They are duplicated because
        // avfilter_inout_free frees them.
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        ok = avfilter_graph_parse_ptr(graph_, description_.c_str(), &inputs, &outputs, nullptr) >= 0 &&
             avfilter_graph_config(graph_, nullptr) >= 0;
    }
    // Parsing may consume or replace the lists; whatever is left is freed on success and failure
    // alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (!ok) {
        Reset();
        return false;
    }
    width_ = frame.width;
    height_ = frame.height;
    format_ = frame.format;
    sarNum_ = sar.num;
    sarDen_ = sar.den;
    return true;
}

bool VideoFilterGraph::Push(const AVFrame& frame) {
    // Normalised as in Build. Otherwise a frame with an unset aspect of 0/1 would never match the
    // stored 1/1 and would force a rebuild each time.
    const AVRational sar = frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0
                               ? frame.sample_aspect_ratio
                               : AVRational{1, 1};
    if (!graph_ || frame.width != width_ || frame.height != height_ || frame.format != format_ ||
        sar.num != sarNum_ || sar.den != sarDen_) {
        // A rebuild discards frames still inside the old chain, so pull them first if they matter.
        if (!Build(frame)) return false;
    }
    // KEEP_REF leaves the caller's frame and its reference intact, which is why the const_cast is
    // acceptable.
    return av_buffersrc_add_frame_flags(source_, const_cast<AVFrame*>(&frame), AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

// A null frame marks the end. Once it is accepted the graph takes no more frames; a Reset makes
// the next Push build a new one.
void VideoFilterGraph::PushEnd() {
    // A chain that cannot take the end has nothing kept back to give out either.
    if (source_ && av_buffersrc_add_frame_flags(source_, nullptr, 0) < 0) Reset();
}

// False covers a missing graph, a need for more input, the end and an error alike; out is then
// blank.
bool VideoFilterGraph::Pull(AVFrame* out) {
    av_frame_unref(out);
    return sink_ && av_buffersink_get_frame(sink_, out) >= 0;
}

}  // namespace vantaro
