// Full-screen and desktop playback of the video window control while the 10 s
// 640×480 benchmark clip plays (overlay path, clock-paced, sound to the null output):
//
//  - SwitchModes: 120 switches, cycling normal → full screen → normal → desktop →
//    normal. Each switch is timed from the call until the picture is seen in its
//    new place: the screen is read back from the X server (an X GetImage of an
//    area in the new place, in full screen over the monitor, on the desktop in a
//    part no window covers, back in the form over the control) until it shows the
//    moving test picture, so what is counted is what the server shows, not what
//    was asked of it. Counters give, per kind of switch, the median and the worst,
//    and the first switch of each kind apart (it makes the pictures of a
//    monitor's size in fresh memory); then the share of all switches
//    within one frame interval (40 ms), the frames mixed but never shown
//    meanwhile, and switches whose picture never showed; and the processor time
//    of the call on the GUI thread (median and worst), which tells the switch's
//    own work from waiting for the X server, the disk and the processors.
//  - FrameCost: putting one frame on screen at 446×290, paused: in the video form
//    (the control's surface composed and flushed) against on the desktop (composed
//    and drawn onto the root window), each up to an X round trip; and, for the
//    cost per frame of full screen, one frame over the whole monitor. Counters give the
//    process's processor time per frame over all its threads and its voluntary context
//    switches per frame (`waits`).
//
// Run under an X server (xvfb-run) from a Release build; the fixture clip comes
// from tests/fixtures/make_fixtures.sh.
#include "BenchPlayback.h"
#include "media/Vantaro.h"

#include "platform/com/Utf16.h"
#include "media/MediaRegistration.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Screen.h"
#include "platform/win/desktop/DesktopOverlay.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/system/X11Display.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <vector>
#include <thread>

namespace vantaro {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameInterval = 0.040;

struct Session {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TDSVideoWindowEx2* window = nullptr;
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    OverlayMixer* mixer = nullptr;
    ComPtr<IMediaSeeking> seeking;
    bool ok = false;

    Session() {
        form->SetBounds(20, 20, 454, 324);  // a 446×290 client area, as the video form's
        window = new TDSVideoWindowEx2(form.get());
        window->SetName("VideoWindow");
        window->SetParent(form.get());
        window->SetAlign(alClient);
        form->Show();
        ok = RenderBenchClip(*graph, *window, seeking, mixer);
    }
    ~Session() {
        window->NormalPlayback();
        graph->Stop();
        graph->ClearGraph();
        graph.reset();
        form.reset();
    }
    bool PumpUntil(const std::function<bool()>& done, double seconds) { return vantaro::PumpUntil(done, seconds); }
    void KeepPlaying() {
        if (RestartNearEnd(*seeking, 20'000'000)) PumpUntil([] { return false; }, 0.2);
    }
};

// Whether the screen shows the moving test pattern (many colours, hardly any key)
// in `area`.
bool PictureOnScreen(const RECT& area, COLORREF key) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, area.left, area.top, w, h).toImage();
    if (shot.width() != w || shot.height() != h) return false;
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    long keyed = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb px = shot.pixel(x, y) | 0xFF000000u;
            if (px == keyRgb) ++keyed;
            if (colours.size() < 6) colours.insert(px);
        }
    return keyed * 100 < long(w) * h && colours.size() >= 6;
}

Session& TheSession() {
    static Session* session = new Session;  // lives until the process ends
    return *session;
}

// Where each mode shows the picture, in a part no window covers.
RECT Sample(Session& s, int mode) {
    TMonitor* m = Screen->Monitors(0);
    if (mode == 0) {
        TPoint p = s.window->ClientToScreen(Point(0, 0));
        return RECT{p.x + 120, p.y + 80, p.x + 320, p.y + 210};
    }
    return RECT{m->Width() / 2 + 100, m->Height() / 2 + 100, m->Width() / 2 + 300, m->Height() / 2 + 250};
}

// A freshly started X server shares its framebuffer copy-on-write with the keymap
// compiler it forks at start-up, so the first drawing to each part of the screen
// costs the server a page fault per 4 KiB page: about 15-20 ms of its time for a
// 1280×1024 screen on the virtual machines this runs on, paid by whatever first
// draws there (here the first full-screen switch) and never again. A user's server
// has long drawn all of its screen; so is the benchmark's, before anything is timed:
// the root's background is painted over the whole screen once.
void PaintWholeScreenOnce() {
    XDisplay* display = X11Display();
    if (!display) return;
    XClearArea(display, X11RootWindow(), 0, 0, 0, 0, False);
    XSync(display, False);
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_SwitchModes(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ok) {
        state.SkipWithError("no overlay path for the benchmark clip");
        return;
    }
    s.graph->Play();
    s.PumpUntil([&] { return s.graph->GetState() == gsPlaying; }, 5);
    s.PumpUntil([] { return false; }, 0.3);
    std::vector<double> times[3], calls[3], cpu[3];
    int within = 0, switches = 0, failed = 0, step = 0;
    std::uint64_t skipped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.KeepPlaying();
        const std::uint64_t skippedBefore = s.mixer->FramesSkipped();
        // normal → full screen → normal → desktop → normal ...
        const int mode = (step % 2 == 0) ? (step % 4 == 0 ? 1 : 2) : 0;
        ++step;
        state.ResumeTiming();

        const double cpuBefore = ThreadCpuSeconds();
        const auto start = Clock::now();
        if (mode == 1)
            s.window->StartFullScreen();
        else if (mode == 2)
            s.window->StartDesktopPlayback();
        else
            s.window->NormalPlayback();
        calls[mode].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu[mode].push_back(ThreadCpuSeconds() - cpuBefore);
        const RECT area = Sample(s, mode);
        const bool shown = s.PumpUntil([&] { return PictureOnScreen(area, s.window->ColorKey()); }, 2);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        ++switches;
        if (!shown) ++failed;
        times[mode].push_back(seconds);
        if (seconds <= kFrameInterval) ++within;
        skipped += s.mixer->FramesSkipped() - skippedBefore;
    }
    s.window->NormalPlayback();
    s.graph->Pause();
    state.counters["within_one_frame"] = switches ? double(within) / switches : 0;
    state.counters["frames_dropped"] = double(skipped);
    state.counters["not_shown"] = failed;
    const char* names[3] = {"normal", "full", "desktop"};
    for (int m = 0; m < 3; ++m) {
        if (times[m].empty()) continue;
        const std::string name = names[m];
        const std::vector<double> later(times[m].begin() + 1, times[m].end());
        state.counters[name + "_first_ms"] = times[m].front() * 1000;
        state.counters[name + "_median_ms"] = Median(later) * 1000;
        state.counters[name + "_worst_ms"] = (later.empty() ? 0 : *std::max_element(later.begin(), later.end())) * 1000;
        state.counters[name + "_call_median_ms"] = Median(calls[m]) * 1000;
        // The processor time of the call on the GUI thread: what the switch itself
        // does, against the call's time that also waits for the server, the disk and
        // a share of the processors.
        const std::vector<double> laterCpu(cpu[m].begin() + 1, cpu[m].end());
        state.counters[name + "_call_cpu_median_ms"] = Median(laterCpu) * 1000;
        state.counters[name + "_call_cpu_worst_ms"] =
            (laterCpu.empty() ? 0 : *std::max_element(laterCpu.begin(), laterCpu.end())) * 1000;
    }
}
BENCHMARK(BM_SwitchModes)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// One frame put on screen at the control's place, paused: Arg 0 in the form, 1 on
// the desktop (the control keeps its 446×290 in the hidden host form), 2 in full
// screen on the first monitor.
void BM_FrameCost(benchmark::State& state) {
    Session& s = TheSession();
    if (!s.ok) {
        state.SkipWithError("no overlay path");
        return;
    }
    const bool desktop = state.range(0) == 1, full = state.range(0) == 2;
    s.window->SetAlign(alNone);
    s.window->SetBounds(0, 0, 446, 290);
    if (full) s.window->StartFullScreen(Screen->Monitors(0));
    if (desktop) {
        s.window->StartDesktopPlayBack(Screen->Monitors(0));
        s.form->SetLeft(700);  // off the picture: only the desktop shows it
    }
    s.graph->Pause();
    s.PumpUntil([&] { return s.graph->GetState() == gsPaused && s.mixer->Surface().Snapshot().showing; }, 5);
    s.PumpUntil([] { return false; }, 0.3);
    const RECT place = s.mixer->Surface().Destination();
    const auto drawsBefore = DesktopOverlay::Instance().DrawCount();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        OverlayCompositor::Instance().RepaintScreenArea(place);
        ProcessMessages();
        // One pixel read back: the server has done everything asked before it.
        QGuiApplication::primaryScreen()->grabWindow(0, place.left, place.top, 1, 1);
    }
    state.counters["desktop_draws"] = double(DesktopOverlay::Instance().DrawCount() - drawsBefore);
    // All of the process's threads (the toolkit's X reader among them), and how often
    // a thread had to wait: a round trip the drawing waits for shows here.
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["process_cpu_us"] = (seconds(after.ru_utime) + seconds(after.ru_stime) -
                                        seconds(before.ru_utime) - seconds(before.ru_stime)) * 1e6 / frames;
    state.counters["waits"] = double(after.ru_nvcsw - before.ru_nvcsw) / frames;
    state.SetLabel(desktop ? "desktop" : full ? "full screen" : "video form");
    if (full) s.window->NormalPlayback();
    if (desktop) {
        s.window->NormalPlayback();
        s.form->SetLeft(20);
    }
    s.window->SetAlign(alClient);
}
BENCHMARK(BM_FrameCost)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    // Desktop playback writes the registry: one of the run's own, never the user's.
    if (!std::getenv("VANTARO_REGISTRY")) {
        static char dir[] = "/tmp/vantaro-bench-registry-XXXXXX";
        if (mkdtemp(dir)) setenv("VANTARO_REGISTRY", (std::string(dir) + "/registry").c_str(), 1);
    }
    vantaro::InitGui(argc, argv);
    vantaro::PaintWholeScreenOnce();
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
