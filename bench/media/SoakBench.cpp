// Soak runs of the player's graph (the 10 s 640×480 benchmark clip through the
// video window's overlay path, sound to the null output), looking for what
// only shows over time: frames dropped, memory that grows.
//
//  - MoveSoak: 1000 moves of the picture between the two hosts while playing
//    (as "Change Display" does, one every 50 ms); counters: frames mixed but
//    never shown, resident memory growth after the first 50 moves, and the
//    growth of the memory the allocator has handed out and not had back
//    (heap_growth_mb): resident memory also counts freed blocks the allocator
//    keeps in its per-thread arenas, which is not a leak.
//  - PlaybackSoak: an hour of playback simulated at high rate: no clock, so the
//    graph decodes and presents as fast as it can, the clip played again from
//    its start each time it ends, until VANTARO_SOAK_MEDIA_SECONDS (3600 by
//    default) of media time have played; resident memory after the first
//    minute against the end.
//  - SeekSoak: 1000 seeks to random places while playing; resident memory
//    growth.
//
// Run under an X server (xvfb-run) from a Release build:
//   build/release/bench/media/bench_soak
#include "BenchPlayback.h"
#include "media/Vantaro.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/win/loop/Gui.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace vantaro {
namespace {

using Clock = std::chrono::steady_clock;
constexpr LONGLONG kSecond = 10'000'000;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Memory in blocks the allocator has handed out and not had back, in all arenas.
double HeapInUseMegabytes() {
    struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The player's two hosts, the video window and its graph, playing the clip.
struct Player : TwoHosts {
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    OverlayMixer* mixer = nullptr;  // held by the graph
    ComPtr<IMediaSeeking> seeking;
    bool ok = false;

    explicit Player(bool withClock) {
        if (!RenderBenchClip(*graph, *window, seeking, mixer)) return;
        if (!withClock) {
            ComPtr<IMediaFilter> filter;
            graph->QueryInterface(IMediaFilter::iid, filter.PutVoid());
            if (!filter || FAILED(filter->SetSyncSource(nullptr))) return;
        }
        ok = mixer && seeking;
    }
    ~Player() {
        graph->Stop();
        graph->ClearGraph();
        graph.reset();
        videoForm.reset();
        mainForm.reset();
    }

    void Pump(double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            ProcessMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        } while (Clock::now() < end);
    }
    void MoveTo(TPanel* host) {
        window->SetParent(host);
        window->SetBounds(0, 0, host->Width(), host->Height());
        window->RefreshVideoWindow();
    }
    void SeekTo(LONGLONG where) { seeking->SetPositions(&where, AM_SEEKING_AbsolutePositioning, nullptr, 0); }
    // Back to the start when little of the clip is left. (The graph's events go
    // to the component, which drains them itself.)
    void KeepPlaying() { RestartNearEnd(*seeking, 2 * kSecond); }
};

void BM_MoveSoak(benchmark::State& state) {
    Player p(true);
    if (!p.ok) {
        state.SkipWithError("no overlay path for the benchmark clip");
        return;
    }
    p.graph->Play();
    p.Pump(1.0);
    const std::uint64_t skippedStart = p.mixer->FramesSkipped();
    const std::uint64_t presentedStart = p.mixer->FramesPresented();
    double rssStart = 0;
    double heapStart = 0;
    int moves = 0;
    for (auto _ : state) {
        p.KeepPlaying();
        p.MoveTo(p.window->Parent() == p.slot ? p.panel : p.slot);
        p.Pump(0.05);
        if (++moves == 50) {  // both hosts' buffers made by now
            rssStart = ResidentMegabytes();
            heapStart = HeapInUseMegabytes();
        }
    }
    state.counters["frames_presented"] = double(p.mixer->FramesPresented() - presentedStart);
    state.counters["frames_dropped"] = double(p.mixer->FramesSkipped() - skippedStart);
    state.counters["rss_after_50_moves_mb"] = rssStart;
    state.counters["rss_growth_mb"] = ResidentMegabytes() - rssStart;
    state.counters["heap_growth_mb"] = HeapInUseMegabytes() - heapStart;
}
BENCHMARK(BM_MoveSoak)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_PlaybackSoak(benchmark::State& state) {
    const char* env = std::getenv("VANTARO_SOAK_MEDIA_SECONDS");
    const double target = env && std::atof(env) > 0 ? std::atof(env) : 3600.0;
    Player p(false);
    if (!p.ok) {
        state.SkipWithError("no overlay path for the benchmark clip");
        return;
    }
    double played = 0, rssAfterMinute = 0, rssPeak = 0;
    for (auto _ : state) {
        p.graph->Play();
        LONGLONG last = 0;
        while (played < target) {
            p.Pump(0.02);
            LONGLONG now = 0, duration = 0;
            p.seeking->GetCurrentPosition(&now);
            p.seeking->GetDuration(&duration);
            if (now >= duration - kSecond / 10) {  // at the last frame: the clip has ended
                played += static_cast<double>(duration - last) / kSecond;
                last = 0;
                p.SeekTo(0);
                continue;
            }
            if (now > last) {
                played += static_cast<double>(now - last) / kSecond;
                last = now;
            }
            const double rss = ResidentMegabytes();
            if (rssAfterMinute == 0 && played >= 60) rssAfterMinute = rss;
            if (played >= 60) rssPeak = std::max(rssPeak, rss);
        }
        p.graph->Stop();
    }
    state.counters["media_seconds"] = played;
    state.counters["rss_after_first_minute_mb"] = rssAfterMinute;
    state.counters["rss_peak_after_first_minute_mb"] = rssPeak;
    state.counters["rss_end_mb"] = ResidentMegabytes();
    state.counters["frames_presented"] = double(p.mixer->FramesPresented());
}
BENCHMARK(BM_PlaybackSoak)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SeekSoak(benchmark::State& state) {
    Player p(true);
    if (!p.ok) {
        state.SkipWithError("no overlay path for the benchmark clip");
        return;
    }
    p.graph->Play();
    p.Pump(0.5);
    std::mt19937 random(15);
    LONGLONG duration = 0;
    p.seeking->GetDuration(&duration);
    std::uniform_int_distribution<LONGLONG> place(0, duration - kSecond);
    double rssStart = 0;
    int seeks = 0;
    for (auto _ : state) {
        p.SeekTo(place(random));
        p.Pump(0.02);
        if (++seeks == 50) rssStart = ResidentMegabytes();  // after the pools have filled
    }
    state.counters["rss_after_50_seeks_mb"] = rssStart;
    state.counters["rss_growth_mb"] = ResidentMegabytes() - rssStart;
}
BENCHMARK(BM_SeekSoak)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 0);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
