// The video window control in a playing graph (the 10 s 640×480 benchmark clip,
// overlay path, clock-paced, sound to the null output):
//
//  - MovePicture: the picture moved to the other host while playing, as "Change
//    Display" does, 200 times. The time of each move is the time until the picture
//    shows in the new host (the overlay's destination is the control's new place,
//    a frame of that size is on the surface, the control has painted its key, and
//    the pixels read back from the X server over the control show the picture, not
//    the key); counters give the worst move, the share
//    of moves within one frame interval (40 ms) and the frames mixed but never
//    shown while moving.
//  - Repaint: one repaint of the control over the paused overlay (the key painted
//    off screen and copied, then the compositor putting video on the key) in the
//    182×129 slot and at the video form's full panel size, 446×290.
//  - Remix: the overlay mixer's work for one frame at those sizes (fit, colour
//    controls, scale), colour controls neutral (passed through) against set.
//  - ColorControls: the colour look-up tables alone on one 640×480 picture, set
//    against neutral (where nothing is computed).
//
// Run under an X server (xvfb-run) from a Release build; the fixture clip comes
// from tests/fixtures/make_fixtures.sh.
#include "BenchPlayback.h"
#include "media/Vantaro.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/painting/Painting.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameInterval = 0.040;  // the clip runs at 25 fps

// Two hosts like the player's: the main form's 182×129 slot and the video form's
// panel; the control starts in the slot.
struct Player : TwoHosts {
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    OverlayMixer* mixer = nullptr;  // held by the graph
    ComPtr<IMixerPinConfig2> config;
    ComPtr<IMediaSeeking> seeking;
    bool ok = false;

    Player() {
        if (!RenderBenchClip(*graph, *window, seeking, mixer)) return;
        ComPtr<IPin> pin;
        mixer->FindPin(u"Input0", pin.Put());
        if (pin) pin->QueryInterface(IMixerPinConfig2::iid, config.PutVoid());
        ok = static_cast<bool>(config) && static_cast<bool>(seeking);
    }
    ~Player() {
        graph->Stop();
        graph->ClearGraph();
        graph.reset();
        videoForm.reset();
        mainForm.reset();
    }

    bool PumpUntil(const std::function<bool()>& done, double seconds) { return vantaro::PumpUntil(done, seconds); }
    // As "Change Display" does it.
    void MoveTo(TPanel* host) {
        window->SetParent(host);
        window->SetBounds(0, 0, host->Width(), host->Height());
        window->RefreshVideoWindow();
    }
    RECT ControlOnScreen() {
        TPoint p = window->ClientToScreen(Point(0, 0));
        return RECT{p.x, p.y, p.x + window->Width(), p.y + window->Height()};
    }
    // Back to the start of the clip when little of it is left.
    void KeepPlaying() {
        if (RestartNearEnd(*seeking, 20'000'000)) PumpUntil([] { return false; }, 0.2);
    }
};

// Whether the screen shows the picture over `place`: the moving test pattern in
// many colours, and (almost) nothing left in the key colour. Read back from the X
// server, so it is what a user would see.
bool PictureOnScreen(const RECT& place, COLORREF key) {
    const int w = place.right - place.left, h = place.bottom - place.top;
    if (w <= 0 || h <= 0) return false;
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, place.left, place.top, w, h).toImage();
    if (shot.width() != w || shot.height() != h) return false;
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    long keyed = 0, lit = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb px = shot.pixel(x, y) | 0xFF000000u;
            if (px == keyRgb) ++keyed;
            if (qRed(px) + qGreen(px) + qBlue(px) > 60) ++lit;
            if (colours.size() < 8) colours.insert(px);
        }
    const long all = long(w) * h;
    return keyed * 100 < all && lit * 10 > all * 3 && colours.size() >= 8;
}

Player& ThePlayer() {
    static Player* player = new Player;  // lives until the process ends
    return *player;
}

void BM_MovePicture(benchmark::State& state) {
    Player& p = ThePlayer();
    if (!p.ok) {
        state.SkipWithError("no overlay path for the benchmark clip");
        return;
    }
    p.MoveTo(p.slot);
    p.graph->Play();
    p.PumpUntil([&] { return p.graph->GetState() == gsPlaying; }, 5);
    p.PumpUntil([] { return false; }, 0.3);

    double worst = 0;
    int withinFrame = 0, moves = 0, failed = 0;
    std::uint64_t skipped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.KeepPlaying();
        const std::uint64_t skippedBefore = p.mixer->FramesSkipped();
        TPanel* target = p.window->Parent() == p.slot ? p.panel : p.slot;
        state.ResumeTiming();

        const auto start = Clock::now();
        p.MoveTo(target);
        const RECT place = p.ControlOnScreen();
        const bool shown = p.PumpUntil(
            [&] {
                OverlaySurface::State s = p.mixer->Surface().Snapshot();
                return s.showing && s.destination == place && !GetUpdateRect(p.window->Handle(), nullptr, FALSE) &&
                       PictureOnScreen(place, p.window->ColorKey());
            },
            2);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);

        ++moves;
        if (!shown) ++failed;
        worst = std::max(worst, seconds);
        if (seconds <= kFrameInterval) ++withinFrame;
        skipped += p.mixer->FramesSkipped() - skippedBefore;
    }
    p.graph->Pause();
    state.counters["worst_ms"] = worst * 1000;
    state.counters["within_one_frame"] = moves ? double(withinFrame) / moves : 0;
    state.counters["frames_dropped"] = double(skipped);
    state.counters["not_shown"] = failed;
}
BENCHMARK(BM_MovePicture)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A paused picture in the host of the given size.
bool PausedIn(Player& p, TPanel* host) {
    if (!p.ok) return false;
    p.MoveTo(host);
    p.graph->Pause();
    return p.PumpUntil([&] { return p.graph->GetState() == gsPaused && p.mixer->Surface().Snapshot().showing; }, 5);
}

void BM_Repaint(benchmark::State& state) {
    Player& p = ThePlayer();
    if (!PausedIn(p, state.range(0) == 182 ? p.slot : p.panel)) {
        state.SkipWithError("no paused overlay");
        return;
    }
    HWND h = p.window->Handle();
    for (auto _ : state) {
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);  // WM_PAINT (ClearBack) and the composed surface on screen, now
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(p.window->Width()) + "x" + std::to_string(p.window->Height()));
}
BENCHMARK(BM_Repaint)->Arg(182)->Arg(446)->Unit(benchmark::kMicrosecond);

void BM_Remix(benchmark::State& state) {
    Player& p = ThePlayer();
    if (!PausedIn(p, state.range(0) == 182 ? p.slot : p.panel)) {
        state.SkipWithError("no paused overlay");
        return;
    }
    const bool neutral = state.range(1) == 0;
    DDCOLORCONTROL c;
    c.dwFlags = 0x7F;
    c.lBrightness = neutral ? 750 : 1500;
    c.lContrast = neutral ? 10000 : 12000;
    c.lHue = neutral ? 0 : 20;
    c.lSaturation = neutral ? 10000 : 15000;
    c.lSharpness = 5;
    c.lGamma = neutral ? 1 : 40;
    c.lColorEnable = 1;
    p.config->SetOverlaySurfaceColorControls(&c);
    for (auto _ : state) p.config->SetAspectRatioMode(AM_ARMODE_LETTER_BOX);  // mixes the current frame again
    c.lBrightness = 750, c.lContrast = 10000, c.lHue = 0, c.lSaturation = 10000, c.lGamma = 1;
    p.config->SetOverlaySurfaceColorControls(&c);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(neutral ? "neutral " : "set ") + std::to_string(p.window->Width()) + "x" +
                   std::to_string(p.window->Height()));
}
BENCHMARK(BM_Remix)->Args({182, 0})->Args({182, 1})->Args({446, 0})->Args({446, 1})->Unit(benchmark::kMicrosecond);

// The colour controls alone on one 640×480 picture: the look-up tables applied,
// against the neutral check the mixer makes before passing a picture through.
void BM_ColorControls(benchmark::State& state) {
    const bool neutral = state.range(0) == 0;
    const int w = 640, h = 480;
    std::vector<BYTE> planes(static_cast<std::size_t>(w * h * 3 / 2));
    for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<BYTE>(i * 7);
    std::vector<BYTE> out(planes.size());
    VideoPicture in;
    in.width = w;
    in.height = h;
    in.planes[0] = planes.data();
    in.planes[1] = planes.data() + w * h;
    in.planes[2] = planes.data() + w * h + w * h / 4;
    in.strides[0] = w;
    in.strides[1] = in.strides[2] = w / 2;
    VideoPicture to = in;
    to.planes[0] = out.data();
    to.planes[1] = out.data() + w * h;
    to.planes[2] = out.data() + w * h + w * h / 4;
    VideoColorControls controls;
    if (!neutral) {
        DDCOLORCONTROL c = controls.Get();
        c.dwSize = sizeof(DDCOLORCONTROL);
        c.lBrightness = 1500;
        c.lSaturation = 15000;
        c.lHue = 20;
        c.lGamma = 40;
        controls.Set(c);
    }
    for (auto _ : state) {
        if (!controls.Neutral()) controls.Apply(in, to);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(neutral ? "neutral: passed through" : "set: tables applied");
}
BENCHMARK(BM_ColorControls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
