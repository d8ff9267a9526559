// What subtitles cost during real-time playback: the 10 s 1080p clip rendered by
// RenderFile and played on the clock into a 960 × 540 window, without subtitles (as
// RenderFile builds it: the plain renderer; and into the mixing renderer, which
// subtitles use), with a side-car line always up (a new one every 2 s) and with a
// side-car whose only line comes after the end (an idle track). Reports each case's
// processor time of the whole process (`cpu_s`, median of the turns) and `cpu_ratio`
// over the case without subtitles. Needs a display.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/win/loop/Gui.h"
#include "support/Fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace vantaro {
namespace {

constexpr int kTurns = 3;

double CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Processor seconds of playing `clip` to its end; negative when it did not play.
double PlayOnce(const std::string& clip, bool mixing) {
    RegisterMediaClasses();
    ComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) return -1;
    if (mixing) {
        ComPtr<IBaseFilter> renderer;
        if (FAILED(CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid,
                                    renderer.PutVoid())) ||
            FAILED(graph->AddFilter(renderer.Get(), u"Video Mixing Renderer")))
            return -1;
    }
    const std::u16string path = Utf8ToUtf16(clip).value_or(u"");
    if (FAILED(graph->RenderFile(path.c_str(), nullptr))) return -1;
    ComPtr<IVideoWindow> window;
    if (SUCCEEDED(graph->QueryInterface(IVideoWindow::iid, window.PutVoid())) && window)
        window->SetWindowPosition(0, 0, 960, 540);
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
    graph->QueryInterface(IMediaControl::iid, control.PutVoid());
    graph->QueryInterface(IMediaEvent::iid, events.PutVoid());
    const double start = CpuNow();
    if (FAILED(control->Run())) return -1;
    LONG code = 0;
    for (int waited = 0; events->WaitForCompletion(20, &code) != S_OK && waited < 30000; waited += 20)
        ProcessMessages();
    const double cpu = CpuNow() - start;
    control->Stop();
    return code == EC_COMPLETE ? cpu : -1;
}

std::map<std::string, double>& Medians() {
    static std::map<std::string, double> medians;
    return medians;
}

void BM_SubtitleCost(benchmark::State& state, const std::string& name) {
    const bool mixing = name == "none_mixing";
    const std::string clip = bench::Fixture(
        std::string("subtitles/bench_1080p_") + (mixing ? "none" : name) + ".mp4", "make_subtitle_fixtures.sh");
    for (auto _ : state) {
        std::vector<double> turns;
        for (int i = 0; i < kTurns; ++i) turns.push_back(PlayOnce(clip, mixing));
        std::sort(turns.begin(), turns.end());
        if (turns.front() < 0) {
            state.SkipWithError("the clip did not play to its end");
            return;
        }
        Medians()[name] = turns[kTurns / 2];
    }
    state.counters["cpu_s"] = Medians()[name];
    if (Medians().count("none") && Medians()["none"] > 0)
        state.counters["cpu_ratio"] = Medians()[name] / Medians()["none"];
}

BENCHMARK_CAPTURE(BM_SubtitleCost, none, std::string("none"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SubtitleCost, none_mixing, std::string("none_mixing"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SubtitleCost, shown, std::string("shown"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SubtitleCost, idle, std::string("idle"))->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    vantaro::InitGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
