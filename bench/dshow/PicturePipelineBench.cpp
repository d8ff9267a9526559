// Per-frame cost of what a decoded picture goes through before it is on screen, for
// 1080p sources: 8-bit, 10-bit, interlaced (deinterlaced) and PQ (tone-mapped). Each
// frame runs through the decoder's stream filters (nothing for progressive SDR) and
// the renderer's picture pipeline, to the slot (182×129), the video form (446×290)
// and full size; and once more with the sharpness control away from neutral.
// Decoding itself is not timed: the frames are decoded before.
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/dshow/filters/VideoPicturePipeline.h"
#include "platform/dshow/filters/VideoStreamFilters.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <map>
#include <string>
#include <vector>

namespace vantaro {
namespace {

const char* const kClips[] = {"bench_1080p8.mkv", "bench_1080p10.mkv", "bench_1080i.mkv", "bench_1080p_pq.mkv"};
constexpr int kFrames = 12;

struct Clip {
    std::vector<AVFrame*> frames;
    bool interlaced = false;
};

// The first kFrames pictures of a clip, decoded with its colour tags.
const Clip& Decoded(int index) {
    static std::map<int, Clip> clips;
    auto found = clips.find(index);
    if (found != clips.end()) return found->second;
    Clip& clip = clips[index];
    const std::string path = std::string(VANTARO_FIXTURE_DIR) + "/fidelity/" + kClips[index];
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return clip;
    avformat_find_stream_info(fmt, nullptr);
    const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* par = fmt->streams[stream]->codecpar;
    clip.interlaced = par->field_order != AV_FIELD_PROGRESSIVE && par->field_order != AV_FIELD_UNKNOWN;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&] {
        for (AVFrame* f = av_frame_alloc(); avcodec_receive_frame(ctx, f) == 0; f = av_frame_alloc()) {
            if (static_cast<int>(clip.frames.size()) < kFrames) clip.frames.push_back(f);
            else av_frame_free(&f);
        }
    };
    while (static_cast<int>(clip.frames.size()) < kFrames && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) == 0) drain();
        av_packet_unref(pkt);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return clip;
}

VideoPicture PictureOf(const AVFrame& f) {
    VideoPicture p;
    p.layout = VideoLayout::Decoded;
    p.pixelFormat = f.format;
    p.width = f.width;
    p.height = f.height;
    p.colour = ResolveColour(VideoColour{f.colorspace, f.color_range, f.color_primaries, f.color_trc,
                                         f.chroma_location},
                             f.width, f.height, f.format, false);
    for (int i = 0; i < 4; ++i) {
        p.planes[i] = f.data[i];
        p.strides[i] = f.linesize[i];
    }
    return p;
}

void BM_PicturePipeline(benchmark::State& state) {
    const Clip& clip = Decoded(static_cast<int>(state.range(0)));
    if (clip.frames.empty()) {
        state.SkipWithError("clip missing: run the fixture script first");
        return;
    }
    const int w = static_cast<int>(state.range(1));
    const int h = static_cast<int>(state.range(2));
    VideoColorControls controls;
    if (state.range(3)) {
        DDCOLORCONTROL sharper = controls.Get();
        sharper.lSharpness = 8;
        controls.Set(sharper);
    }
    VideoStreamFilters filters(0, false, clip.interlaced);
    VideoPicturePipeline pipeline;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    AVFrame* frame = av_frame_alloc();
    std::size_t next = 0;
    for (auto _ : state) {
        av_frame_ref(frame, clip.frames[next++ % clip.frames.size()]);
        filters.Process(frame, [&](AVFrame* shown) {
            const VideoPicture picture = PictureOf(*shown);
            pipeline.Render(picture, RECT{0, 0, picture.width, picture.height}, &controls, pixels.data(), w * 4,
                            RECT{0, 0, w, h});
            return S_OK;
        });
        av_frame_unref(frame);
        benchmark::DoNotOptimize(pixels.data());
    }
    av_frame_free(&frame);
    state.SetLabel(kClips[state.range(0)]);
}
BENCHMARK(BM_PicturePipeline)
    ->ArgNames({"clip", "w", "h", "sharpen"})
    ->ArgsProduct({{0, 1, 2, 3}, {182}, {129}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {446}, {290}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}, {0}})
    ->Args({0, 182, 129, 1})
    ->Args({0, 1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
