// How long opening a file keeps the caller (the GUI thread) busy: RenderFile on
// good clips and on the damaged, odd and oversized files the tests use, each in
// a fresh graph; the time is the whole call, until RenderFile returns.
// SlowOpenGuiGap opens a clip read like a file on a slow mount (a pause before
// every 16 KB block) and reports the longest time the GUI thread went without
// handling an event meanwhile (a call posted to it every 10 ms). StopBlockedRead
// stops a playing graph whose reader is stuck inside a kernel read and reports
// how long Stop took (the read is let go after a second).
// Needs the fixtures (tests/fixtures/make_fixtures.sh) and a display (the video
// renderer makes its window): xvfb-run build/release/bench/dshow/bench_open
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"
#include "support/Fixture.h"
#include "tests/support/SlowOpenSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace vantaro {
namespace {

const char* const kFiles[] = {"av.mp4",          "bench_640x480.mp4",     "dmg_theora_header.ogg", "dmg_eight_audio.ogg",
                              "dmg_stts.mp4",    "big_picture.png",       "big_picture.mkv",       "past_duration.mkv",
                              "no_streams.mp4",  "corrupt.mp4",           "random.mp4",            "truncated.mp4"};

void BM_RenderFile(benchmark::State& state) {
    const std::string name = kFiles[state.range(0)];
    const std::u16string path = Utf8ToUtf16(bench::Fixture(name, "make_fixtures.sh")).value_or(u"");
    HRESULT hr = S_OK;
    for (auto _ : state) {
        ComPtr<IGraphBuilder> graph;
        if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) {
            state.SkipWithError("no graph");
            return;
        }
        hr = graph->RenderFile(path.c_str(), nullptr);
        state.PauseTiming();
        graph = nullptr;  // tearing the graph down is not part of opening
        state.ResumeTiming();
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    state.SetLabel(name + " " + code);
}
BENCHMARK(BM_RenderFile)->DenseRange(0, std::size(kFiles) - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SlowOpenGuiGap(benchmark::State& state) {
    test::SlowSourceRegistration slow(static_cast<int>(state.range(0)));
    const std::u16string path = Utf8ToUtf16(bench::Fixture("av.mp4", "make_fixtures.sh")).value_or(u"");
    test::GuiTicker ticker;
    double longest = 0;
    int ticks = 0;
    for (auto _ : state) {
        ComPtr<IGraphBuilder> graph;
        if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) {
            state.SkipWithError("no graph");
            return;
        }
        ticker.Measure();
        HRESULT hr = graph->RenderFile(path.c_str(), nullptr);
        ticker.EndMeasure();
        if (FAILED(hr)) {
            state.SkipWithError("RenderFile failed");
            return;
        }
        longest = std::max(longest, ticker.LongestGapMs());
        ticks += ticker.Ticks();
        state.PauseTiming();
        graph = nullptr;
        state.ResumeTiming();
    }
    state.counters["longest_gui_gap_ms"] = longest;
    state.counters["ticks_per_open"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SlowOpenGuiGap)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StopBlockedRead(benchmark::State& state) {
    const std::string path = bench::Fixture("bench_640x480.mp4", "make_fixtures.sh");
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stall = std::make_shared<test::Stall>();
        ComPtr<IGraphBuilder> graph;
        CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
        auto source = MakeFilter<FFmpegSource>();
        if (!graph || FAILED(source->LoadFrom(std::make_unique<test::SlowFileBytes>(path, std::chrono::milliseconds(0), stall),
                                              u"stalling")) ||
            FAILED(graph->AddFilter(source.Get(), u"Stalling source"))) {
            state.SkipWithError("cannot open the clip");
            return;
        }
        ComPtr<IEnumPins> pins;
        source->EnumPins(pins.Put());
        for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) graph->Render(pin.Get());
        auto control = graph.As<IMediaControl>();
        control->Run();
        stall->Engage();
        for (int i = 0; i < 1000 && stall->Blocked() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::thread release([stall] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            stall->Release();
        });
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        control->Stop();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        release.join();
        control = nullptr;
        graph = nullptr;
        source = nullptr;
        state.ResumeTiming();
    }
    state.counters["longest_stop_ms"] = longest;
}
BENCHMARK(BM_StopBlockedRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 0);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
