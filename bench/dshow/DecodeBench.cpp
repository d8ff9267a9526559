// Decoding the 640x480 H.264 clip through our source and video decoder into a
// null sink with no clock, beside the decoding library doing the same alone.
// The "ratio" counter of the graph run is its time over the library's time.
#include "platform/com/Utf16.h"
#include "platform/dshow/InputPinBase.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/filters/FFmpegSource.h"
#include "platform/dshow/filters/FFmpegVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace vantaro {
namespace {

const std::string kClip = std::string(VANTARO_FIXTURE_DIR) + "/bench_640x480.mp4";
double gLibrarySeconds = 0;  // the last time of the library alone

// Takes every picture and counts it; signals end of stream.
class NullSink : public FilterBase {
public:
    NullSink() : FilterBase(MakeGuid("{8E0D6C31-2F47-4B9A-A1E5-6C3D0B7F2A94}")) {
        AddPin(std::make_unique<InputPinBase>(this, u"In"));
    }
    ~NullSink() override {
        Shutdown();
        RemovePins();
    }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return mt.subtype == MEDIASUBTYPE_I420 ? S_OK : E_FAIL;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override {
        ++frames;
        return S_OK;
    }
    HRESULT ReceiveEndOfStream(InputPinBase*) override {
        std::lock_guard lock(mutex);
        ended = true;
        done.notify_all();
        return S_OK;
    }
    void WaitForEnd() {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return ended; });
        ended = false;
    }
    int frames = 0;
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
};

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> pin;
    f->FindPin(name, pin.Put());
    return pin;
}

void BM_LibraryAlone(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, kClip.c_str(), nullptr, nullptr) < 0) {
            state.SkipWithError("fixture missing");
            return;
        }
        avformat_find_stream_info(fmt, nullptr);
        int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar);
        ctx->thread_count = 0;
        avcodec_open2(ctx, codec, nullptr);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int frames = 0;
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0)
                while (avcodec_receive_frame(ctx, frame) >= 0) ++frames;
            av_packet_unref(pkt);
        }
        avcodec_send_packet(ctx, nullptr);
        while (avcodec_receive_frame(ctx, frame) >= 0) ++frames;
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
        gLibrarySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThroughGraph(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto source = MakeCom<FFmpegSource>();
        auto decoder = MakeCom<FFmpegVideoDecoder>();
        auto sink = MakeCom<NullSink>();
        if (FAILED(source->Load(Utf8ToUtf16(kClip)->c_str(), nullptr))) {
            state.SkipWithError("fixture missing");
            return;
        }
        Pin(source.Get(), u"Video")->Connect(Pin(decoder.Get(), u"Input").Get(), nullptr);
        Pin(decoder.Get(), u"Output")->Connect(Pin(sink.Get(), u"In").Get(), nullptr);
        sink->Run(0);
        decoder->Run(0);
        source->Run(0);
        sink->WaitForEnd();
        state.counters["frames"] = sink->frames;
        sink->Stop();
        decoder->Stop();
        source->Stop();
        for (IBaseFilter* f : {static_cast<IBaseFilter*>(source.Get()), static_cast<IBaseFilter*>(decoder.Get()),
                               static_cast<IBaseFilter*>(sink.Get())}) {
            ComPtr<IEnumPins> pins;
            f->EnumPins(pins.Put());
            ComPtr<IPin> pin;
            while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (gLibrarySeconds > 0) state.counters["ratio"] = seconds / gLibrarySeconds;
}
BENCHMARK(BM_ThroughGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
