// player_cost: runs the real player and drives it as a user does, then prints what
// playing one clip in real time cost.
//
//   player_cost [--no-position] CLIP HOST FPS [SECONDS]
//
// --no-position runs the player without its playback position display (the slider
// following playback, its tooltip and the video form's caption), so that its cost
// shows side by side with a run that has it (compare_position.sh).
// The clip is opened through the File menu (the open dialog answered with CLIP), the
// picture is put in HOST — `slot` (the main form's 182×129 slot), `form` (the video
// form at its stored size), `form1280` (the video form's client grown to 1280×720) or
// `screen` (the video form covering the whole screen) — and Play is pressed. When the
// clip ends (or SECONDS have passed) one line is printed:
//
//   cpu_per_s=<CPU seconds of all threads per second played> peak_rss_mb=<VmHWM>
//   frames_shown=<the renderer's count> frames_due=<the clip's length × FPS when it
//   played to its end, else the seconds played × FPS> (opening starts playback, so
//   the run is counted from the open dialog's answer)
//   frames_skipped=<pictures the overlay mixer passed over because a later one was
//   already due: the frames dropped>
//   wall_s=<seconds played>
#include "PlayerDriver.h"

#include "app/PlaybackPosition.h"
#include "app/Player.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace vantaro;

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);  // every thread of the process
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(4096, '\n');
    }
    return 0;
}

std::uint64_t FramesSkipped() {
    OverlayMixer* mixer = driver::Mixer();
    return mixer ? mixer->FramesSkipped() : 0;
}

std::uint64_t FramesShown() {
    VideoRenderer* renderer = driver::Renderer();
    return renderer ? renderer->FramesShown() : 0;
}

struct Run {
    std::string clip, host;
    double fps = 25, limit = 600;
    bool ended = false, reported = false;
    double cpu0 = 0;
    Clock::time_point t0;
};

void Fail(const char* what) { driver::Fail("player_cost", what); }

// Takes the position display out of the running player.
void RemovePositionDisplay() {
    for (int i = MainForm->ComponentCount() - 1; i >= 0; --i)
        if (auto* display = dynamic_cast<TPlaybackPosition*>(MainForm->Components(i))) delete display;
}

// Prints the line and closes the player, once: at the end of the clip or at the limit.
void Report(Run& run) {
    if (run.reported) return;
    run.reported = true;
    double wall = std::chrono::duration<double>(Clock::now() - run.t0).count();
    double cpu = CpuSeconds() - run.cpu0;
    double due = wall * run.fps;
    LONGLONG duration = 0;
    if (run.ended && frmVideoForm->MediaSeeking && SUCCEEDED(frmVideoForm->MediaSeeking->GetDuration(&duration)))
        due = static_cast<double>(duration) / 1e7 * run.fps;
    std::printf("cpu_per_s=%.3f peak_rss_mb=%.1f frames_shown=%llu frames_due=%.0f frames_skipped=%llu wall_s=%.2f\n",
                cpu / wall, PeakRssKb() / 1024.0, static_cast<unsigned long long>(FramesShown()), due,
                static_cast<unsigned long long>(FramesSkipped()), wall);
    std::fflush(stdout);
    MainForm->Close();
}

// Plays the clip; the run ends with the graph's completion or at the time limit, each
// reported from the event loop rather than found by polling, so that the driver adds
// no wake-ups of its own to the cost it measures.
void Start(Run& run) {
    run.cpu0 = CpuSeconds();
    run.t0 = Clock::now();
    TOpenDialog::Answerer = [&run](TOpenDialog&) { return std::optional<std::string>(run.clip); };
    if (!driver::Choose(*MainForm, "&Open File ...")) Fail("no Open File menu item");
    if (run.host != "slot") {
        if (!driver::Press(*MainForm->BtnChange)) Fail("no Change Display button");
        if (run.host == "form1280") {
            frmVideoForm->SetClientWidth(1280);
            frmVideoForm->SetClientHeight(720);
        } else if (run.host == "screen") {
            QRect screen = QGuiApplication::primaryScreen()->geometry();
            frmVideoForm->SetBounds(screen.x(), screen.y(), screen.width(), screen.height());
        } else if (run.host != "form") {
            Fail("HOST is slot, form, form1280 or screen");
        }
    }
    auto previous = frmVideoForm->FilterGraph->OnGraphComplete();
    frmVideoForm->FilterGraph->SetOnGraphComplete([&run, previous](TObject* sender, HRESULT result, IBaseFilter* r) {
        run.ended = true;
        if (previous) previous(sender, result, r);
        QTimer::singleShot(0, [&run] { Report(run); });
    });
    QTimer::singleShot(static_cast<int>(run.limit * 1000), Qt::PreciseTimer, [&run] { Report(run); });
    if (!driver::Press(*MainForm->tbPlay)) Fail("no Play button");
}

}  // namespace

int main(int argc, char** argv) {
    bool position = true;
    if (argc > 1 && std::string(argv[1]) == "--no-position") {
        position = false;
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: player_cost [--no-position] CLIP slot|form|form1280|screen FPS [SECONDS]\n");
        return 2;
    }
    Run run;
    run.clip = argv[1];
    run.host = argv[2];
    run.fps = std::atof(argv[3]);
    if (argc > 4) run.limit = std::atof(argv[4]);

    Application->Initialize();  // the windowing layer first: the timer below needs it (RunPlayer repeats this harmlessly)
    QTimer poll;  // until the player's forms exist
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!frmVideoForm || !MainForm) return;
        poll.stop();
        if (!position) RemovePositionDisplay();
        Start(run);
    });
    poll.start();
    return RunPlayer();
}
