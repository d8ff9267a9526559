// Per-frame cost of what a decoded picture goes through before it is on screen, for
// 1080p sources: 8-bit, 10-bit, interlaced (deinterlaced) and PQ (tone-mapped). Each
// frame runs through the decoder's stream filters (nothing for progressive SDR) and
// the renderer's picture pipeline, to the slot (182×129), the video form (446×290)
// and full size; and once more with the sharpness control away from neutral.
// Decoding itself is not timed: the frames are decoded before. ScalingFilter times
// the scaling library's filters on 8-bit 1080p down to the slot and 640×480 up to
// 1080p, to choose the scaler's (VideoScaler.h).
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoPicturePipeline.h"
#include "platform/dshow/filters/decoders/VideoStreamFilters.h"
#include "support/Fixture.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <map>
#include <string>
#include <vector>

namespace vantaro {
namespace {

// Times two things on pictures that are ready in memory. The first benchmark takes a clip's
// decoded frames from a cache, passes each through the stream filters, and renders what the
// filters hand back into a 32-bit pixel buffer; a clip that gave no frames is reported as an
// error. The second calls the scaling library directly on a made-up picture, for each filter and
// size. The clip argument of the first benchmark indexes this array, so its order and the
// registered arguments belong together.
const char* const kClips[] = {"bench_1080p8.mkv", "bench_1080p10.mkv", "bench_1080i.mkv", "bench_1080p_pq.mkv"};
constexpr int kFrames = 12;

struct Clip {
    std::vector<AVFrame*> frames;
    bool interlaced = false;
};

// The first kFrames pictures of a clip, decoded with its colour tags.
const Clip& Decoded(int index) {
    // The benchmark function can be entered several times per case, so a clip is decoded once and
    // kept; references into a std::map stay valid when other clips are added.
    static std::map<int, Clip> clips;
    auto found = clips.find(index);
    if (found != clips.end()) return found->second;
    // The entry exists before the file is opened, so a clip that can't be opened stays in the
    // cache as an empty one and isn't tried again.
    Clip& clip = clips[index];
    const std::string path = bench::Fixture(std::string("fidelity/") + kClips[index], "make_fidelity_fixtures.sh");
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
    // One packet can yield no frame or several, so this takes what the decoder has ready; frames
    // beyond kFrames are received too but freed at once.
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
    // A null packet ends the input and makes the decoder give up the frames it was holding back,
    // which a short clip may need to reach kFrames.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return clip;
}

// Copies no pixels: the planes point into the frame, which has to stay referenced until rendering
// is done.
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
    // Both live outside the loop, so their setup isn't counted for each frame and whatever they
    // keep between frames carries over.
    VideoStreamFilters filters(0, false, clip.interlaced);
    VideoPicturePipeline pipeline;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    AVFrame* frame = av_frame_alloc();
    std::size_t next = 0;
    for (auto _ : state) {
        // A new reference to the cached buffers, not a copy, so the cached frame survives the
        // unref below. The index wraps: with 12 frames, counting from 0, iteration 12 takes frame
        // 0 again.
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
// Four clips at three sizes with neutral controls make 12 cases; the two single ones repeat clip 0
// at the smallest and the full size with sharpness raised.
BENCHMARK(BM_PicturePipeline)
    ->ArgNames({"clip", "w", "h", "sharpen"})
    ->ArgsProduct({{0, 1, 2, 3}, {182}, {129}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {446}, {290}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}, {0}})
    ->Args({0, 182, 129, 1})
    ->Args({0, 1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ScalingFilter(benchmark::State& state) {
    const int flags = static_cast<int>(state.range(0));
    const int sw = static_cast<int>(state.range(1)), sh = static_cast<int>(state.range(2));
    const int dw = static_cast<int>(state.range(3)), dh = static_cast<int>(state.range(4));
    std::vector<std::uint8_t> y(static_cast<std::size_t>(sw) * sh), c(static_cast<std::size_t>(sw) * sh / 4, 128);
    // Stays within 16 to 235, the limited luma range: i = 31 gives 16 + 217 = 233, i = 32 wraps to
    // 16 + 4 = 20.
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = static_cast<std::uint8_t>(16 + (i * 7) % 220);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_YUV420P, dw, dh, AV_PIX_FMT_BGRA, flags, nullptr, nullptr,
                                     nullptr);
    const std::uint8_t* planes[4] = {y.data(), c.data(), c.data(), nullptr};
    const int strides[4] = {sw, sw / 2, sw / 2, 0};
    std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.data()), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {dw * 4, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(sws, planes, strides, 0, sh, dst, dstStrides);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(sws);
    // The lookup below throws for a value not listed, so a filter added to the registered
    // arguments needs a name here.
    static const std::map<int, const char*> kNames{{SWS_FAST_BILINEAR, "fast bilinear"}, {SWS_BILINEAR, "bilinear"},
                                                   {SWS_BICUBIC, "bicubic"},             {SWS_AREA, "area"},
                                                   {SWS_LANCZOS, "lanczos"}};
    state.SetLabel(kNames.at(flags));
}
BENCHMARK(BM_ScalingFilter)
    ->ArgNames({"flags", "sw", "sh", "dw", "dh"})
    ->ArgsProduct({{SWS_FAST_BILINEAR, SWS_BILINEAR, SWS_BICUBIC, SWS_AREA, SWS_LANCZOS}, {1920}, {1080}, {182}, {129}})
    ->ArgsProduct({{SWS_FAST_BILINEAR, SWS_BILINEAR, SWS_BICUBIC, SWS_AREA, SWS_LANCZOS}, {640}, {480}, {1920}, {1080}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
