// DVD playback through the navigator, on fixtures/dvd_bench (one 20 s title of 720x576
// PAL pictures, a usual disc's size, with chapters every 5 s):
//  - ThroughNavigator: navigator -> video decoder -> null sink with no clock, beside
//    the decoding library reading the same VOB file alone (LibraryAlone). "rate" is
//    the library's best wall time over the navigator's (1.0: as fast).
//  - ChapterSeek: a clock-paced playback; the time from PlayChapterInTitle until the
//    sink is due to show the first picture of the new place (mean and worst).
// The machine is shared, so the best of several runs counts for the rates.
#include "platform/com/Utf16.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/dshow/filters/dvd/DvdNavigator.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"
#include "support/Fixture.h"
#include "support/LibraryDecode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace vantaro {
namespace {

const std::string& Volume() {
    static const std::string path = bench::Fixture("dvd_bench", "make_dvd_fixtures.sh");
    return path;
}
constexpr int kRuns = 7;
double gLibraryBest = std::numeric_limits<double>::max();

// Takes every picture; with a clock it waits for each one's time like a renderer,
// and notes when the first picture after a flush was due.
class Sink : public FilterBase {
public:
    Sink() : FilterBase(MakeGuid("{5E2B9C41-7D3A-4F60-9B18-2C4E6A8D0F35}")) {
        AddPin(std::make_unique<InputPinBase>(this, u"In"));
    }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return mt.majortype == MEDIATYPE_Video && mt.subtype != MEDIASUBTYPE_CodecPacket ? S_OK : E_FAIL;
    }
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        if (Clock() && sample->GetTime(&start, &stop)) {
            if (WaitForTurn(pin, start) != S_OK) return S_OK;
        }
        ++frames;
        if (afterFlush.exchange(false)) {
            std::lock_guard lock(mutex);
            shownAt = std::chrono::steady_clock::now();
            shown = true;
            done.notify_all();
        }
        return S_OK;
    }
    HRESULT ReceiveEndFlush(InputPinBase*) override {
        afterFlush = true;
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
    }
    // When the first picture after the next flush was due; nullopt after 2 s.
    std::optional<std::chrono::steady_clock::time_point> WaitShown() {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(2), [&] { return shown; })) return std::nullopt;
        shown = false;
        return shownAt;
    }
    std::atomic<int> frames{0};
    std::atomic<bool> afterFlush{false};
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    bool shown = false;
    std::chrono::steady_clock::time_point shownAt;
};

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> pin;
    f->FindPin(reinterpret_cast<LPCWSTR>(name), pin.Put());
    return pin;
}

// The navigator, a video decoder and a sink, connected. Null when the volume is missing.
struct Chain {
    ComPtr<DvdNavigator> navigator = MakeFilter<DvdNavigator>();
    ComPtr<FFmpegVideoDecoder> decoder = MakeFilter<FFmpegVideoDecoder>();
    ComPtr<Sink> sink = MakeFilter<Sink>();
    bool ok = false;

    Chain() {
        if (FAILED(navigator->OpenVolume(Volume()))) return;
        ok = SUCCEEDED(Pin(navigator.Get(), u"Video")->Connect(Pin(decoder.Get(), u"Input").Get(), nullptr)) &&
             SUCCEEDED(Pin(decoder.Get(), u"Output")->Connect(Pin(sink.Get(), u"In").Get(), nullptr));
    }
    std::vector<IBaseFilter*> Filters() {
        return {static_cast<IBaseFilter*>(sink.Get()), static_cast<IBaseFilter*>(decoder.Get()),
                static_cast<IBaseFilter*>(navigator.Get())};
    }
    void Run(REFERENCE_TIME start) {
        for (IBaseFilter* f : Filters()) f->Run(start);
    }
    ~Chain() {
        for (IBaseFilter* f : Filters()) f->Stop();
        for (IBaseFilter* f : Filters()) {
            ComPtr<IEnumPins> pins;
            f->EnumPins(pins.Put());
            ComPtr<IPin> pin;
            while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
        }
    }
};

int DecodeVobWithLibrary() { return bench::DecodeWithLibraryAlone(Volume() + "/VIDEO_TS/VTS_01_1.VOB", 1); }

void BM_LibraryAlone(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int frames = DecodeVobWithLibrary();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (frames < 0) return state.SkipWithError("fixture missing (tests/fixtures/make_fixtures.sh)");
        state.SetIterationTime(wall);
        state.counters["frames"] = frames;
        gLibraryBest = std::min(gLibraryBest, wall);
    }
}
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

void BM_ThroughNavigator(benchmark::State& state) {
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Chain chain;
        if (!chain.ok) return state.SkipWithError("fixture missing (tests/fixtures/make_fixtures.sh)");
        chain.Run(0);
        chain.sink->WaitForEnd();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
        state.counters["frames"] = chain.sink->frames.load();
        best = std::min(best, wall);
    }
    if (gLibraryBest < std::numeric_limits<double>::max()) state.counters["rate"] = gLibraryBest / best;
}
BENCHMARK(BM_ThroughNavigator)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

void BM_ChapterSeek(benchmark::State& state) {
    Chain chain;
    if (!chain.ok) return state.SkipWithError("fixture missing (tests/fixtures/make_fixtures.sh)");
    auto clock = MakeCom<SystemClock>();
    for (IBaseFilter* f : chain.Filters()) f->SetSyncSource(clock.Get());
    REFERENCE_TIME now = 0;
    clock->GetTime(&now);
    chain.Run(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double total = 0, worst = 0;
    int seeks = 0, missed = 0;
    for (auto _ : state) {
        const ULONG chapter = 2 + seeks % 3;  // chapters 2, 3, 4 of the title
        auto t0 = std::chrono::steady_clock::now();
        chain.navigator->PlayChapterInTitle(1, chapter, 0, nullptr);
        auto shown = chain.sink->WaitShown();
        if (!shown) {
            ++missed;
            state.SetIterationTime(2.0);
            continue;
        }
        double latency = std::chrono::duration<double>(*shown - t0).count();
        state.SetIterationTime(latency);
        total += latency;
        worst = std::max(worst, latency);
        ++seeks;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    state.counters["mean_ms"] = seeks ? total / seeks * 1000 : 0;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["missed"] = missed;
}
BENCHMARK(BM_ChapterSeek)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
