// player_latency: runs the real player and measures how long a user waits for it.
//
//   player_latency CLIP
//
// Prints, as they happen:
//   window                 the main window is up (the caller timestamps this line
//                          against the moment it started the program)
//   open_ms=<ms>           from the open dialog's confirmation (File > Open, CLIP) to
//                          the first picture on screen, in the main form's slot
//   seek_paused_ms=<ms>    ×20, paused: from the slider's move to the new picture on
//                          screen (read back from the X server)
//   seek_playing_ms=<ms>   ×20, playing: from the slider's move until a picture from
//                          the new place is on the overlay surface and the screen
//                          shows a picture other than the one before the seek
// The 20 slider positions (per cent) are those of mpv_latency.lua.
#include "PlayerDriver.h"

#include "app/Player.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace vantaro;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeeks = 20;
constexpr auto kSettle = std::chrono::milliseconds(500);   // before a series of seeks
constexpr auto kBetween = std::chrono::milliseconds(200);  // between two seeks
constexpr auto kGiveUp = std::chrono::seconds(10);

void Fail(const char* what) { driver::Fail("player_latency", what); }

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The middle of the video window as the X server shows it now.
QImage Grab() {
    QWidget* w = WidgetFromHandle(frmVideoForm->VideoWindow->Handle());
    if (!w || !w->isVisible()) return {};
    const QPoint centre = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    return QGuiApplication::primaryScreen()->grabWindow(0, centre.x() - 24, centre.y() - 16, 48, 32).toImage();
}

// A picture, not the key colour the window shows before the video has come.
bool ShowsPicture(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    return !(qRed(middle) == 16 && qGreen(middle) == 0 && qBlue(middle) == 16);
}

std::uint64_t SurfaceFrames() {
    OverlayMixer* mixer = driver::Mixer();
    return mixer ? mixer->Surface().FramesReceived() : 0;
}

enum class Phase { Start, FirstPicture, Settle, Seek, Wait, Done };

struct Latency {
    std::string clip;
    Phase phase = Phase::Start;
    bool playing = false;  // the second series
    int index = 0;
    std::vector<int> positions;
    Clock::time_point mark;
    std::optional<Clock::time_point> confirmed;
    QImage before;
    std::uint64_t framesBefore = 0;
    bool frameArrived = false;
};

void Step(Latency& l) {
    switch (l.phase) {
        case Phase::Start: {
            QWidget* frame = WidgetFromHandle(MainForm->FrameHandle());
            if (!frame || !frame->isVisible()) return;
            std::printf("window\n");
            std::fflush(stdout);
            TOpenDialog::Answerer = [&l](TOpenDialog&) {
                l.confirmed = Clock::now();
                return std::optional<std::string>(l.clip);
            };
            l.before = Grab();
            if (!driver::Choose(*MainForm, "&Open File ...")) Fail("no Open File menu item");
            if (!l.confirmed) Fail("the open dialog was not shown");
            l.phase = Phase::FirstPicture;
            return;
        }
        case Phase::FirstPicture: {
            QImage now = Grab();
            if (ShowsPicture(now) && now != l.before) {
                std::printf("open_ms=%.1f\n", MsSince(*l.confirmed));
                std::fflush(stdout);
                if (!driver::Press(*MainForm->tbPause)) Fail("no Pause button");
                l.mark = Clock::now();
                l.phase = Phase::Settle;
            } else if (Clock::now() - *l.confirmed > kGiveUp) {
                Fail("no picture after opening the clip");
            }
            return;
        }
        case Phase::Settle:
            if (Clock::now() - l.mark < (l.index == 0 ? kSettle : kBetween)) return;
            l.phase = Phase::Seek;
            [[fallthrough]];
        case Phase::Seek:
            l.before = Grab();
            l.framesBefore = SurfaceFrames();
            l.frameArrived = false;
            l.mark = Clock::now();
            MainForm->TrackBar2->SetPosition(l.positions[static_cast<std::size_t>(l.index)]);
            l.phase = Phase::Wait;
            return;
        case Phase::Wait: {
            if (l.playing && !l.frameArrived) l.frameArrived = SurfaceFrames() > l.framesBefore;
            const bool ready = !l.playing || l.frameArrived;
            QImage now = ready ? Grab() : QImage();
            const bool shown = ready && ShowsPicture(now) && now != l.before;
            if (!shown && Clock::now() - l.mark < kGiveUp) return;
            std::printf("seek_%s_ms=%.1f%s\n", l.playing ? "playing" : "paused", MsSince(l.mark),
                        shown ? "" : " (gave up)");
            std::fflush(stdout);
            ++l.index;
            l.mark = Clock::now();
            l.phase = Phase::Settle;
            if (l.index < kSeeks) return;
            if (l.playing) {
                l.phase = Phase::Done;
                MainForm->Close();
                return;
            }
            l.playing = true;
            l.index = 0;
            if (!driver::Press(*MainForm->tbPlay)) Fail("no Play button");
            return;
        }
        case Phase::Done:
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_latency CLIP\n");
        return 2;
    }
    Latency latency;
    latency.clip = argv[1];
    for (int i = 1; i <= kSeeks; ++i) latency.positions.push_back(5 + (i * 37) % 90);

    Application->Initialize();
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (frmVideoForm && MainForm) Step(latency);
    });
    poll.start();
    return RunPlayer();
}
