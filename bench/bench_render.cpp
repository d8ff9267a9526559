// Rendering speed: a 640×480 H.264 clip through source -> decoder -> video renderer
// (plain, or through the overlay mixer) in a window of 640×480 or 1920×1080 without a
// clock, against the decoding library decoding the same file alone; and the overlay
// path at 182×129.
//
// The rate is taken on a 4-minute clip (6000 pictures, one to two seconds of decoding), where
// the graph's start and end weigh little: "ratio" is pictures per second through the
// graph over pictures per second decoding alone, each over its whole run (target >= 0.9).
// "cpu_ratio" is the processor time of the whole process through the graph over that of
// decoding alone, less disturbed by other work on the machine than the rates. What a run
// costs once is reported apart: "start_ms" from Run until the first picture is on its
// way to the screen, and "short_ratio" the ratio on the 10 s clip (0.1 s of decoding),
// where the start and end of a run are a large part of it.
//
// Without a clock the renderer passes over every picture it could not show yet (the
// window still waiting for the one before, or sooner than a usual frame interval after
// it), so a run draws only a few of the pictures it decodes: "drawn" is how many the
// window got per run, and "drawn_per_cpu_s" those pictures per second of the process's
// processor time, the figure that still measures drawing.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowStyles.h"
#include "support/Fixture.h"
#include "support/LibraryDecode.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

const std::string& ShortClip() {
    static const std::string path = bench::Fixture("bench_640x480.mp4", "make_fixtures.sh");
    return path;
}
const std::string& LongClip() {
    static const std::string path = bench::Fixture("bench_640x480_long.mp4", "make_render_fixtures.sh");
    return path;
}
using Clock = std::chrono::steady_clock;

class Sink : public ComObject<IFilterGraph, IMediaEventSink> {
public:
    HRESULT Notify(LONG code, LONG_PTR, LONG_PTR) override {
        if (code == EC_COMPLETE) {
            completeAt = Clock::now();
            complete = true;
        }
        return S_OK;
    }
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
    std::atomic<bool> complete{false};
    Clock::time_point completeAt{};
};

ComPtr<IBaseFilter> Make(const CLSID& clsid) {
    ComPtr<IBaseFilter> f;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, f.PutVoid());
    return f;
}

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> p;
    f->FindPin(name, p.Put());
    return p;
}

// Processor time of every thread of the process so far.
double CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

struct Run {
    int frames = 0;      // pictures in the clip
    double fps = 0;      // pictures per second over the whole run
    double cpu = 0;      // processor seconds of the whole process during the run
    double startMs = 0;  // through the graph: Run until the renderer passed the first picture on
    double drawn = 0;    // through the graph: pictures the renderer passed on to be drawn
};

// Decoding alone.
Run DecodeOnly(const std::string& clip) {
    const double cpu = CpuNow();
    const auto start = Clock::now();
    const int frames = bench::DecodeWithLibraryAlone(clip, 0);
    Run run;
    run.frames = frames;
    run.fps = frames > 0 ? frames / Seconds(start, Clock::now()) : 0;
    run.cpu = CpuNow() - cpu;
    return run;
}

// The clip (`frames` pictures, as many as decoding it alone gives) through our filters
// into a window of w × h.
Run RenderThrough(const std::string& clip, int frames, bool overlay, int w, int h) {
    RegisterMediaClasses();
    auto sink = MakeCom<Sink>();
    auto source = Make(CLSID_FFmpegSource), decoder = Make(CLSID_FFmpegVideoDecoder);
    auto renderer = Make(CLSID_VideoRenderer);
    ComPtr<IBaseFilter> mixer = overlay ? Make(CLSID_OverlayMixer) : nullptr;
    std::vector<IBaseFilter*> chain{source.Get(), decoder.Get()};
    if (mixer) chain.push_back(mixer.Get());
    chain.push_back(renderer.Get());
    for (auto* f : chain) {
        f->JoinFilterGraph(sink.Get(), u"f");
        f->SetSyncSource(nullptr);
    }
    ComPtr<IFileSourceFilter> load;
    source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
    std::u16string path = Utf8ToUtf16(clip).value_or(u"");
    load->Load(path.c_str(), nullptr);
    ComPtr<IVideoWindow> window;
    renderer->QueryInterface(IVideoWindow::iid, window.PutVoid());
    window->SetWindowPosition(0, 0, w, h);
    Pin(source.Get(), u"Video")->Connect(Pin(decoder.Get(), u"Input").Get(), nullptr);
    if (mixer) {
        Pin(decoder.Get(), u"Output")->Connect(Pin(mixer.Get(), u"Input0").Get(), nullptr);
        Pin(mixer.Get(), u"Output")->Connect(Pin(renderer.Get(), u"Input").Get(), nullptr);
    } else {
        Pin(decoder.Get(), u"Output")->Connect(Pin(renderer.Get(), u"Input").Get(), nullptr);
    }
    // The window is on screen before the clock starts, as a player's is before it plays:
    // what is timed is the stream, not the making of a monitor-sized window.
    window->put_Visible(OATRUE);
    for (int i = 0; i < 20; ++i) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto* shown = dynamic_cast<VideoRenderer*>(renderer.Get());
    // Watched from the GUI thread between its messages, as a player would: to a millisecond.
    Clock::time_point first{};
    const double cpu = CpuNow();
    const auto start = Clock::now();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Run(0);
    while (!sink->complete) {
        ProcessMessages();
        if (first == Clock::time_point{} && shown && shown->FramesShown() > 0) first = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (first == Clock::time_point{}) first = sink->completeAt;
    Run run;
    run.fps = frames / Seconds(start, sink->completeAt);
    run.cpu = CpuNow() - cpu;
    run.startMs = 1000 * Seconds(start, first);
    run.drawn = shown ? static_cast<double>(shown->FramesShown()) : 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Stop();
    for (auto* f : chain) {
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> p;
        while (pins->Next(1, p.Put(), nullptr) == S_OK) p->Disconnect();
        f->JoinFilterGraph(nullptr, nullptr);
    }
    ProcessMessages();
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Arguments: overlay path (0 plain renderer, 1 through the mixer), window width, height.
// The machine is shared and its load drifts within seconds, so decoding alone and through
// the graph take turns, each ratio is the median of the turns' ratios, and the rates and
// the start are the best of the turns.
void BM_RenderVsDecode(benchmark::State& state) {
    const bool overlay = state.range(0) != 0;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    double decodeFps = 0, renderFps = 0, startMs = 1e9;
    std::vector<double> ratios, cpuRatios, shortRatios, drawn, drawnPerCpu;
    for (auto _ : state) {
        const Run d = DecodeOnly(LongClip());
        const Run r = RenderThrough(LongClip(), d.frames, overlay, w, h);
        decodeFps = std::max(decodeFps, d.fps);
        renderFps = std::max(renderFps, r.fps);
        startMs = std::min(startMs, r.startMs);
        if (d.fps > 0) ratios.push_back(r.fps / d.fps);
        if (d.cpu > 0) cpuRatios.push_back(r.cpu / d.cpu);
        drawn.push_back(r.drawn);
        if (r.cpu > 0) drawnPerCpu.push_back(r.drawn / r.cpu);
        const Run shortDecode = DecodeOnly(ShortClip());
        const Run shortRender = RenderThrough(ShortClip(), shortDecode.frames, overlay, w, h);
        if (shortDecode.fps > 0) shortRatios.push_back(shortRender.fps / shortDecode.fps);
    }
    state.counters["decode_fps"] = decodeFps;
    state.counters["render_fps"] = renderFps;
    state.counters["ratio"] = Median(ratios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["start_ms"] = startMs;
    state.counters["short_ratio"] = Median(shortRatios);
    state.counters["drawn"] = Median(drawn);
    state.counters["drawn_per_cpu_s"] = Median(drawnPerCpu);
}
BENCHMARK(BM_RenderVsDecode)
    ->ArgNames({"overlay", "w", "h"})
    ->Args({0, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 640, 480})
    ->Args({1, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_Overlay(benchmark::State& state) {
    double fps = 0;
    std::vector<double> drawn, drawnPerCpu;
    const int frames = DecodeOnly(LongClip()).frames;
    for (auto _ : state) {
        const Run r =
            RenderThrough(LongClip(), frames, true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        fps = std::max(fps, r.fps);
        drawn.push_back(r.drawn);
        if (r.cpu > 0) drawnPerCpu.push_back(r.drawn / r.cpu);
    }
    state.counters["fps"] = fps;
    state.counters["drawn"] = Median(drawn);
    state.counters["drawn_per_cpu_s"] = Median(drawnPerCpu);
}
BENCHMARK(BM_Overlay)->Args({182, 129})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    vantaro::InitGui(argc, argv);
    std::printf(
        "No clock: the renderer passes over the pictures it cannot show yet, so the rates count pictures\n"
        "decoded and passed through; drawn = pictures drawn per run, drawn_per_cpu_s = those per second of\n"
        "processor time.\n");
    std::fflush(stdout);
    vantaro::LongClip();  // the clips are made, if missing, before anything is timed
    vantaro::ShortClip();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
