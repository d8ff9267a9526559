// How long opening a file keeps the caller (the GUI thread) busy: RenderFile on
// good clips and on the damaged, odd and oversized files the tests use, each in
// a fresh graph; the time is the whole call, until RenderFile returns.
// Needs the fixtures (tests/fixtures/make_fixtures.sh) and a display (the video
// renderer makes its window): xvfb-run build/release/bench/dshow/bench_open
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/GraphInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/Uuids.h"
#include "platform/win/Gui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace vantaro {
namespace {

const char* const kFiles[] = {"av.mp4",          "bench_640x480.mp4",     "dmg_theora_header.ogg", "dmg_eight_audio.ogg",
                              "dmg_stts.mp4",    "big_picture.png",       "big_picture.mkv",       "past_duration.mkv",
                              "no_streams.mp4",  "corrupt.mp4",           "random.mp4",            "truncated.mp4"};

void BM_RenderFile(benchmark::State& state) {
    const std::string name = kFiles[state.range(0)];
    const std::u16string path = Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/" + name).value_or(u"");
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
