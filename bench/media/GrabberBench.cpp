// The frame grabber's cost (needs a display: the components' notification windows).
//
// PassThrough: the 10 s 1080p clip decoded with no clock into a null renderer, with
// and without a sample grabber between (no callback, keeping the newest sample, as
// TSampleGrabber leaves it while nobody listens). The turns alternate, and
// "cost_pct" is the median over the turns of the processor time of the process
// with the grabber over without it, less 100 %.
//
// ContactSheet: what examples/thumbnails does on the one-hour 1080p clip: build the
// graph through TFilterGraph and TSampleGrabber with a null renderer, then pause at
// 16 points and take a 320-pixel-wide picture at each. "best_s" and "median_s" are
// wall times from the graph's activation to the last picture.
#include "media/Vantaro.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/filters/grabber/NullRenderer.h"
#include "platform/dshow/interfaces/GrabberInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"
#include "support/Fixture.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace vantaro {
namespace {

// Both made apart from the test fixtures, for their size (about 130 MB).
const std::string& Clip() {
    static const std::string path = bench::Fixture("bench_1080p.mp4", "make_grabber_bench_fixtures.sh");
    return path;
}
const std::string& Hour() {
    static const std::string path = bench::Fixture("bench_1080p_hour.mp4", "make_grabber_bench_fixtures.sh");
    return path;
}
constexpr int kTurns = 7;

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor seconds to decode the clip with no clock, through a grabber or not.
double DecodeCpu(bool withGrabber) {
    ComPtr<IGraphBuilder> graph;
    CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
    ComPtr<IBaseFilter> decoder, grabberFilter;
    CoCreateInstanceAs(CLSID_FFmpegVideoDecoder, decoder.Put());
    graph->AddFilter(decoder.Get(), u"Decoder");
    IBaseFilter* last = decoder.Get();
    if (withGrabber) {
        CoCreateInstanceAs(CLSID_SampleGrabber, grabberFilter.Put());
        ComPtr<ISampleGrabber> grabber;
        grabberFilter.As(&grabber);
        AM_MEDIA_TYPE pictures{};
        pictures.majortype = MEDIATYPE_Video;
        pictures.subtype = MEDIASUBTYPE_DecodedPicture;
        grabber->SetMediaType(&pictures);
        grabber->SetBufferSamples(TRUE);
        graph->AddFilter(grabberFilter.Get(), u"Grabber");
        last = grabberFilter.Get();
    }
    auto null = MakeFilter<NullRenderer>(last);
    graph->AddFilter(null.Get(), u"Null");
    if (FAILED(graph->RenderFile(Wide(Clip()).c_str(), nullptr))) return -1;
    ComPtr<IMediaFilter> timing;
    graph.As(&timing);
    timing->SetSyncSource(nullptr);
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
    graph.As(&control);
    graph.As(&events);
    double cpu0 = CpuSeconds();
    control->Run();
    LONG code = 0;
    events->WaitForCompletion(60000, &code);
    double cpu = CpuSeconds() - cpu0;
    control->Stop();
    return cpu;
}

void PassThrough(benchmark::State& state) {
    Clip();  // made before anything is timed
    std::vector<double> ratios;
    double without = 0, with = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            without = DecodeCpu(false);
            with = DecodeCpu(true);
            if (without <= 0 || with <= 0) {
                state.SkipWithError("the clip did not play");
                return;
            }
            ratios.push_back(with / without);
        }
    }
    state.counters["cost_pct"] = (Median(ratios) - 1) * 100;
    state.counters["cpu_s_without"] = without;
    state.counters["cpu_s_with"] = with;
}

// Wall seconds for a contact sheet of `frames` pictures of the file.
double ContactSheetSeconds(int frames) {
    auto start = std::chrono::steady_clock::now();
    TFilterGraph graph(nullptr);
    TSampleGrabber grabber(nullptr);
    grabber.SetName("Grabber");
    grabber.SetNullRenderer(true);
    grabber.SetFilterGraph(&graph);
    graph.SetActive(true);
    graph.RenderFile(Wide(Hour()));
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaControl> control;
    graph.QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
    graph.QueryInterface(IMediaControl::iid, control.PutVoid());
    LONGLONG duration = 0;
    seeking->GetDuration(&duration);
    graph.Pause();
    TBitmap thumbnail;
    for (int i = 0; i < frames; ++i) {
        LONGLONG position = duration * (2 * i + 1) / (2 * frames);
        seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        OAFilterState state{};
        if (control->GetState(10000, &state) != S_OK || !grabber.GetBitmap(&thumbnail, 320, 180)) return -1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    graph.Stop();
    return seconds;
}

void ContactSheet(benchmark::State& state) {
    Hour();  // made before anything is timed
    std::vector<double> times;
    for (auto _ : state) {
        for (int turn = 0; turn < 5; ++turn) {
            double seconds = ContactSheetSeconds(16);
            if (seconds < 0) {
                state.SkipWithError("no picture at some point of the file");
                return;
            }
            times.push_back(seconds);
        }
    }
    state.counters["best_s"] = *std::min_element(times.begin(), times.end());
    state.counters["median_s"] = Median(times);
}

BENCHMARK(PassThrough)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ContactSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
