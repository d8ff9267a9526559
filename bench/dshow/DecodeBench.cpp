// Decoding the 640x480 H.264 clip through our source and video decoder into a
// null sink with no clock, beside the decoding library doing the same alone.
//
// The machine is shared, so each side runs several times and the best run
// counts: "ratio" is the graph's best wall time over the library's best, "rate"
// its inverse (the graph's share of the library's speed), "cpu_ratio" the same
// for CPU time of the whole process (all threads), which load from other
// processes disturbs less. "peak_rss_mb" shows that bounded queues keep memory
// flat: unbounded, the decoded clip alone would need over 100 MB.
#include "platform/com/Utf16.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"
#include "support/Fixture.h"
#include "support/LibraryDecode.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>

namespace vantaro {
namespace {

const std::string& Clip() {
    static const std::string path = bench::Fixture("bench_640x480.mp4", "make_fixtures.sh");
    return path;
}
constexpr int kRuns = 7;

struct Timing {
    double wall = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();
};
Timing gLibrary;  // best run of the library alone

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

double PeakRssMb() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_maxrss) / 1024.0;
}

// Times one pass of decode() on the wall and CPU clocks; keeps the best of each.
template <typename Decode>
bool TimeRun(benchmark::State& state, Timing& best, Decode decode) {
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    int frames = decode();
    double cpu = CpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (frames < 0) {
        state.SkipWithError("fixture missing (run tests/fixtures/make_fixtures.sh into the build's fixtures)");
        return false;
    }
    state.SetIterationTime(wall);
    state.counters["frames"] = frames;
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, cpu);
    return true;
}

// Takes every picture and counts it; signals end of stream.
class NullSink : public FilterBase {
public:
    NullSink() : FilterBase(MakeGuid("{8E0D6C31-2F47-4B9A-A1E5-6C3D0B7F2A94}")) {
        AddPin(std::make_unique<InputPinBase>(this, u"In"));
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

// Returns the number of pictures decoded, -1 when the clip cannot be opened.
int DecodeWithLibrary() { return bench::DecodeWithLibraryAlone(Clip(), 0); }

int DecodeThroughGraph() {
    auto source = MakeFilter<FFmpegSource>();
    auto decoder = MakeFilter<FFmpegVideoDecoder>();
    auto sink = MakeFilter<NullSink>();
    if (FAILED(source->Load(Utf8ToUtf16(Clip())->c_str(), nullptr))) return -1;
    Pin(source.Get(), u"Video")->Connect(Pin(decoder.Get(), u"Input").Get(), nullptr);
    Pin(decoder.Get(), u"Output")->Connect(Pin(sink.Get(), u"In").Get(), nullptr);
    sink->Run(0);
    decoder->Run(0);
    source->Run(0);
    sink->WaitForEnd();
    int frames = sink->frames;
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
    return frames;
}

void BM_LibraryAlone(benchmark::State& state) {
    for (auto _ : state)
        if (!TimeRun(state, gLibrary, DecodeWithLibrary)) return;
    state.counters["cpu_ms"] = gLibrary.cpu * 1000;
}
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

void BM_ThroughGraph(benchmark::State& state) {
    Timing graph;
    for (auto _ : state)
        if (!TimeRun(state, graph, DecodeThroughGraph)) return;
    state.counters["cpu_ms"] = graph.cpu * 1000;
    state.counters["peak_rss_mb"] = PeakRssMb();
    if (gLibrary.wall < std::numeric_limits<double>::max()) {
        state.counters["ratio"] = graph.wall / gLibrary.wall;
        state.counters["rate"] = gLibrary.wall / graph.wall;
        state.counters["cpu_ratio"] = graph.cpu / gLibrary.cpu;
    }
}
BENCHMARK(BM_ThroughGraph)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
