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
//
// The screen is read back right after each paint of the player has gone out to the X
// server (the only way a new picture reaches the screen), so the reading adds no
// polling delay and never holds up the paint it waits for; a slow poll (every 20 ms)
// stands behind it in case a change came some other way.
#include "PlayerDriver.h"

#include "app/Player.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vantaro;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSeeks = 20;
constexpr auto kSettle = std::chrono::milliseconds(500);   // before a series of seeks
constexpr auto kBetween = std::chrono::milliseconds(200);  // between two seeks
constexpr auto kGiveUp = std::chrono::seconds(10);
// Read back without a paint seen, this long after the last reading (or the start of
// the wait): a stand-in that never runs while a paint is on its way.
constexpr auto kFallbackGrab = std::chrono::milliseconds(20);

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
    Clock::time_point lastGrab;
};

// Whether to read the screen back now: after a paint, or when the fallback is due.
bool GrabDue(Latency& l, bool painted) {
    if (!painted && Clock::now() - l.lastGrab < kFallbackGrab) return false;
    l.lastGrab = Clock::now();
    return true;
}

// Calls `painted` once the paints the player has just made are on their way to the
// X server: a paint is seen as it starts, and the call is queued behind it, so it
// runs after the window system has been handed the painted pixels.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                painted_();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> painted_;
    bool queued_ = false;
};

void Step(Latency& l, bool painted) {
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
            if (!GrabDue(l, painted)) {
                if (Clock::now() - *l.confirmed > kGiveUp) Fail("no picture after opening the clip");
                return;
            }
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
            l.frameArrived = false;
            l.mark = Clock::now();
            l.lastGrab = l.mark;
            MainForm->TrackBar2->SetPosition(l.positions[static_cast<std::size_t>(l.index)]);
            // Counted once the seek has flushed the pictures on their way, so that one
            // from before the seek reaching the surface meanwhile is not taken for the new.
            l.framesBefore = SurfaceFrames();
            l.phase = Phase::Wait;
            return;
        case Phase::Wait: {
            if (l.playing && !l.frameArrived && SurfaceFrames() > l.framesBefore) {
                l.frameArrived = true;
                l.lastGrab = Clock::now();  // its paint is on the way: no fallback before it
            }
            const bool ready = (!l.playing || l.frameArrived) && GrabDue(l, painted);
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
    // Opening runs the event loop while it waits, so a step may be asked for inside
    // one: it is not entered twice, and a paint seen meanwhile counts for the next.
    bool stepping = false;
    bool paintSeen = false;
    auto step = [&](bool painted) {
        paintSeen = paintSeen || painted;
        if (stepping || !frmVideoForm || !MainForm) return;
        stepping = true;
        const bool seen = std::exchange(paintSeen, false);
        Step(latency, seen);
        stepping = false;
    };
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] { step(false); });
    poll.start();
    PaintWatch watch([&] { step(true); });
    QCoreApplication::instance()->installEventFilter(&watch);
    return RunPlayer();
}
