/*
 * Describes the work a picture needs as a filter chain in text and runs the picture through a
 * graph built from that text. DescriptionFor writes the chain anew for each picture, and Process
 * builds another graph only when the text differs from that of the one it holds. Process and
 * Finish both hand pictures on through Drain, so one call may emit none, one or several.
 */
#include "platform/dshow/filters/decoders/VideoStreamFilters.h"

#include "platform/dshow/filters/decoders/DisplayOrientation.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace vantaro {

namespace {

// The filters that show a picture mirrored (first) and turned.
std::string OrientationFilters(int turns, bool mirror) {
    // Indexed by clockwise quarter turns; the mask folds other values into 0..3, so -1 becomes 3,
    // cclock. Mirroring and then a half turn equals vflip alone.
    static const char* const kPlain[4] = {"", "transpose=clock", "hflip,vflip", "transpose=cclock"};
    static const char* const kMirrored[4] = {"hflip", "transpose=clock_flip", "vflip", "transpose=cclock_flip"};
    return (mirror ? kMirrored : kPlain)[turns & 3];
}

void Append(std::string& chain, const std::string& filter) {
    if (filter.empty()) return;
    if (!chain.empty()) chain += ',';
    chain += filter;
}

}  // namespace

VideoStreamFilters::VideoStreamFilters(int turns, bool mirror, bool interlaced)
    : turns_(turns & 3), mirror_(mirror), interlaced_(interlaced), out_(av_frame_alloc()) {}

VideoStreamFilters::~VideoStreamFilters() { av_frame_free(&out_); }

std::string VideoStreamFilters::DescriptionFor(const AVFrame& frame) {
    std::string chain;
    if (frame.interlaced_frame) interlaced_ = true;  // from here on the stream counts as interlaced
    if (interlaced_) Append(chain, "bwdif=mode=send_frame:parity=auto:deint=interlaced");

    // Copies, so that a picture's own matrix does not change the stream's orientation for later
    // pictures.
    int turns = turns_;
    bool mirror = mirror_;
    if (const AVFrameSideData* side = av_frame_get_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
        side && side->size >= 9 * sizeof(std::int32_t))
        OrientationFromMatrix(reinterpret_cast<const std::int32_t*>(side->data), &turns, &mirror);
    Append(chain, OrientationFilters(turns, mirror));

    // Tested before the primaries, so an HDR picture in BT.2020 gets this chain alone, which
    // already ends in BT.709. Tone mapping needs linear light, hence the float RGB step.
    if (frame.color_trc == AVCOL_TRC_SMPTE2084 || frame.color_trc == AVCOL_TRC_ARIB_STD_B67) {
        Append(chain,
               "zscale=transfer=linear:primaries=bt709:npl=100,format=gbrpf32le,"
               "tonemap=tonemap=hable:desat=0,zscale=transfer=bt709:matrix=bt709:range=tv,format=yuv420p10le");
    } else if (frame.color_primaries == AVCOL_PRI_BT2020) {
        Append(chain, "zscale=primaries=bt709:transfer=bt709:matrix=bt709:range=tv,format=yuv420p10le");
    }
    return chain;
}

HRESULT VideoStreamFilters::Process(AVFrame* frame, const Emit& emit) {
    const std::string chain = DescriptionFor(*frame);
    if (chain.empty()) {
        graph_.reset();
        return emit(frame);
    }
    if (!graph_ || graph_->Description() != chain) graph_ = std::make_unique<VideoFilterGraph>(chain);
    if (!graph_->Push(*frame)) return S_OK;  // the filters refuse it: skip the picture
    return Drain(emit);
}

HRESULT VideoStreamFilters::Drain(const Emit& emit) {
    while (graph_ && out_ && graph_->Pull(out_)) {
        const HRESULT r = emit(out_);
        // Unreferenced before the result is looked at, so out_ is empty again even when emit stops
        // the loop.
        av_frame_unref(out_);
        if (r != S_OK) return r;
    }
    return S_OK;
}

HRESULT VideoStreamFilters::Finish(const Emit& emit) {
    if (!graph_) return S_OK;
    graph_->PushEnd();
    const HRESULT r = Drain(emit);
    graph_->Reset();
    return r;
}

void VideoStreamFilters::Reset() {
    if (graph_) graph_->Reset();
}

}  // namespace vantaro
