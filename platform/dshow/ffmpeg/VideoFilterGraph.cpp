/*
 * Runs frames through an FFmpeg filter chain parsed from a text description. Push compares each
 * frame with the properties the graph was built for and calls Build when they differ; Pull takes
 * results from the sink, and PushEnd marks the end with a null frame. Reset leaves graph_ null,
 * which makes the next Push build anew.
 */
#include "platform/dshow/ffmpeg/VideoFilterGraph.h"

#include "platform/dshow/ffmpeg/FilterLibrary.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace vantaro {

VideoFilterGraph::VideoFilterGraph(std::string description) : description_(std::move(description)) {}

VideoFilterGraph::~VideoFilterGraph() { Reset(); }

void VideoFilterGraph::Reset() {
    // The graph owns its filter contexts, so source_ and sink_ would dangle once it is freed.
    if (graph_) lib_->graphFree(&graph_);
    source_ = sink_ = nullptr;
    format_ = -1;
}

bool VideoFilterGraph::Build(const AVFrame& frame) {
    Reset();
    if (!lib_) lib_ = FilterLibrary::Shared();
    if (!lib_) return false;
    graph_ = lib_->graphAlloc();
    if (!graph_) return false;
    graph_->nb_threads = 0;  // as many as the machine has
    // An unset aspect such as 0/1 counts as 1:1. Push normalises the same way, so such frames do
    // not force a rebuild.
    const AVRational sar = frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0
                               ? frame.sample_aspect_ratio
                               : AVRational{1, 1};
    char args[160];
    std::snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=1/10000000:pixel_aspect=%d/%d",
                  frame.width, frame.height, frame.format, sar.num, sar.den);
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    bool ok = lib_->graphCreateFilter(&source_, lib_->getByName("buffer"), "in", args, nullptr, graph_) >= 0 &&
              lib_->graphCreateFilter(&sink_, lib_->getByName("buffersink"), "out", nullptr, nullptr, graph_) >= 0;
    if (ok) {
        outputs = lib_->inoutAlloc();
        inputs = lib_->inoutAlloc();
        ok = outputs && inputs;
    }
    // The names look crossed because the parser sees the chain from outside: the source offers an
    // open output, the sink an open input.
    if (ok) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        ok = lib_->graphParse(graph_, description_.c_str(), &inputs, &outputs, nullptr) >= 0 &&
             lib_->graphConfig(graph_, nullptr) >= 0;
    }
    // The parser leaves here whatever it did not link, so both lists are freed on success and on
    // failure.
    lib_->inoutFree(&inputs);
    lib_->inoutFree(&outputs);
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
    const AVRational sar = frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0
                               ? frame.sample_aspect_ratio
                               : AVRational{1, 1};
    if (!graph_ || frame.width != width_ || frame.height != height_ || frame.format != format_ ||
        sar.num != sarNum_ || sar.den != sarDen_) {
        if (!Build(frame)) return false;
    }
    // KEEP_REF makes the source take its own reference and leave the caller's frame alone, which
    // is what permits the const_cast.
    return lib_->sourceAddFrame(source_, const_cast<AVFrame*>(&frame), AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

void VideoFilterGraph::PushEnd() {
    // A chain that cannot take the end has nothing kept back to give out either.
    if (source_ && lib_->sourceAddFrame(source_, nullptr, 0) < 0) Reset();
}

bool VideoFilterGraph::Pull(AVFrame* out) {
    av_frame_unref(out);
    return sink_ && lib_->sinkGetFrame(sink_, out) >= 0;
}

}  // namespace vantaro
