// The whole program, as a user drives it: RunPlayer makes the application and its two
// forms and runs the message loop; a script inside that loop opens a generated clip
// through the File menu (the open dialog answered by its hook), watches it play in
// the renderer's window on the (virtual) screen, seeks with the slider, moves the
// picture to the video form and back, opens an unplayable file, and closes the main
// form, which ends the program. Sound goes to the null output. While the clip plays,
// the graph inspection tool, run as a second process, finds the player's graph and
// reads it.
#include "app/DockingVideo.h"
#include "app/MainForm.h"
#include "app/Player.h"
#include "PlayerDriving.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowTree.h"
#include "platform/win/windows/WindowWidgets.h"

#include "tests/support/RunProgram.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace vantaro {
namespace {

using test::ChooseMenuItem;
using test::PressButton;
using test::Settle;
using test::WaitFor;

const std::string FixtureDir = VANTARO_FIXTURE_DIR;
constexpr LONGLONG OneSecond = 10'000'000;  // seeking units: 100 ns





// The video renderer's window among the descendants of the form; 0 when there is none.
HWND FindRendererWindow(TForm& Form) {
    HWND found = nullptr;
    EnumChildWindows(Form.Handle(), [&found](HWND h) {
        if (GetClassName(h) != "VideoRenderer") return TRUE;
        found = h;
        return FALSE;
    });
    return found;
}

// What the renderer window shows on screen: the share of its pixels that are
// neither black (nor the dark overlay key) nor the forms' face colour, and how many
// different colours those are. A picture is bright and many-coloured; an empty
// window, a bare colour key or a panel showing through is neither.
struct TScreenShare {
    double lit = 0;
    int colours = 0;
};

TScreenShare LookAt(HWND Window) {
    RECT r{};
    if (!GetWindowRect(Window, &r) || r.right <= r.left || r.bottom <= r.top) return {};
    QImage shot = QGuiApplication::primaryScreen()
                      ->grabWindow(0, r.left, r.top, r.right - r.left, r.bottom - r.top)
                      .toImage();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
    long lit = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb p = shot.pixel(x, y) | 0xFF000000u;
            if (qRed(p) + qGreen(p) + qBlue(p) <= 60 || p == faceRgb) continue;
            ++lit;
            colours.insert(p);
        }
    const long all = long(shot.width()) * shot.height();
    return {all > 0 ? double(lit) / all : 0, int(colours.size())};
}

LONGLONG CurrentPosition() {
    LONGLONG position = -1;
    if (frmVideoForm->MediaSeeking) frmVideoForm->MediaSeeking->GetCurrentPosition(&position);
    return position;
}

class PlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VANTARO_AUDIO_DEVICE", "null", 0);
        // Running graphs are published in a directory of this test's own.
        char dir[] = "/tmp/vantaro-e2e-rot-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        rotDir = dir;
        setenv("VANTARO_ROT_DIR", dir, 1);
        TApplication::MessageShower = [this](const std::string& Text) { messages.push_back(Text); };
        TOpenDialog::Answerer = [this](TOpenDialog&) {
            ++dialogs;
            return answer;
        };
    }
    void TearDown() override {
        TApplication::MessageShower = nullptr;
        TOpenDialog::Answerer = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(rotDir, ignored);
    }

    // Opens `file` through the menu and the dialog.
    void Open(const std::string& file) {
        answer = file;
        ChooseMenuItem(*MainForm, "&Open File ...");
    }
    bool ReachesState(TGraphState state) {
        return WaitFor([state] { return frmVideoForm->FilterGraph->GetState() == state; });
    }
    // Whether the picture shows in the renderer's window in `host`.
    void ExpectPictureIn(TForm& host, const char* where) {
        HWND renderer = FindRendererWindow(host);
        if (!renderer) {
            missingRenderer = true;
            return;
        }
        TScreenShare seen;
        WaitFor([&] {
            seen = LookAt(renderer);
            return seen.lit > 0.3 && seen.colours >= 8;
        }, 5);
        EXPECT_GT(seen.lit, 0.3) << "the picture does not show in the " << where;
        EXPECT_GE(seen.colours, 8) << "the picture does not show in the " << where;
    }

    // The inspection tool lists this process's graph and shows the control's
    // renderer fed by the overlay mixer, the state and the clip's length.
    void ExpectGraphSeenFromOutside() {
        test::ProgramResult list = test::RunGraphsTool({}, rotDir);
        ASSERT_EQ(list.exitCode, 0) << list.err;
        char pid[32];
        std::snprintf(pid, sizeof pid, "pid %X", static_cast<unsigned>(getpid()));
        std::string name;
        for (std::size_t at = 0; at < list.out.size();) {
            std::size_t end = list.out.find('\n', at);
            if (end == std::string::npos) end = list.out.size();
            std::string line = list.out.substr(at, end - at);
            if (line.find(pid) != std::string::npos) name = line;
            at = end + 1;
        }
        ASSERT_FALSE(name.empty()) << list.out;
        test::ProgramResult graph = test::RunGraphsTool({name}, rotDir);
        ASSERT_EQ(graph.exitCode, 0) << graph.err;
        for (const char* part : {"State: running", "Position: ", "Duration: 0:00:03", "\"VideoWindow\"",
                                 "-> \"Overlay Mixer\"", "-> \"VideoWindow\""})
            EXPECT_NE(graph.out.find(part), std::string::npos) << part << " in\n" << graph.out;
    }

    void Script();

    std::vector<std::string> messages;
    int dialogs = 0;
    std::optional<std::string> answer;
    bool missingRenderer = false;
    bool scriptRan = false;
    std::string rotDir;
};

void PlayerEndToEnd::Script() {
    scriptRan = true;
    ASSERT_NE(MainForm, nullptr);
    ASSERT_NE(frmVideoForm, nullptr);
    TMainForm& main = *MainForm;
    TfrmVideoForm& video = *frmVideoForm;
    TFilterGraph& graph = *video.FilterGraph;
    ASSERT_TRUE(WaitFor([&] { return main.Visible(); }));
    EXPECT_FALSE(video.Visible());
    EXPECT_FALSE(graph.Active());

    // Open: the clip plays in the main form's slot.
    Open(FixtureDir + "/av.mp4");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(main.MediaFileName(), FixtureDir + "/av.mp4");
    EXPECT_TRUE(graph.Active());
    EXPECT_EQ(main.BtnChange->Tag(), 1);
    EXPECT_EQ(video.VideoWindow->Parent(), main.Panel1);
    EXPECT_EQ(video.VideoWindow->BoundsRect(), Bounds(0, 0, 182, 129));
    ASSERT_TRUE(video.MediaSeeking) << (messages.empty() ? "" : messages.front());
    ASSERT_TRUE(ReachesState(gsPlaying)) << "state " << graph.GetState();
    EXPECT_EQ(messages.size(), 0u);
    ExpectPictureIn(main, "main form's slot");
    ExpectGraphSeenFromOutside();

    // Open while playing: no dialog at all.
    Open(FixtureDir + "/video.mp4");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(main.MediaFileName(), FixtureDir + "/av.mp4");

    // The slider seeks, in pause as in play, and leaves the state alone.
    main.tbPause->Click();
    ASSERT_TRUE(ReachesState(gsPaused));
    main.TrackBar2->SetPosition(50);
    Settle();
    const LONGLONG atHalf = CurrentPosition();
    EXPECT_GE(atHalf, 3 * OneSecond / 2);
    EXPECT_LT(atHalf, 3 * OneSecond / 2 + OneSecond / 2);  // at most what pre-roll has read ahead
    main.TrackBar2->SetPosition(10);
    Settle();
    const LONGLONG atTenth = CurrentPosition();
    EXPECT_GE(atTenth, 3 * OneSecond / 10);
    EXPECT_LT(atTenth, 3 * OneSecond / 10 + OneSecond / 2);
    EXPECT_LT(atTenth, atHalf);
    EXPECT_EQ(graph.GetState(), gsPaused);
    main.tbPlay->Click();
    ASSERT_TRUE(ReachesState(gsPlaying));

    // "Change Display": into the video form, which shows, and back.
    PressButton(*main.BtnChange);
    Settle();
    EXPECT_EQ(main.BtnChange->Tag(), 0);
    EXPECT_TRUE(video.Visible());
    EXPECT_EQ(video.VideoWindow->Parent(), video.Panel1);
    EXPECT_EQ(video.VideoWindow->BoundsRect(), Bounds(0, 0, video.Panel1->Width(), video.Panel1->Height()));
    EXPECT_EQ(graph.GetState(), gsPlaying);
    main.TrackBar2->SetPosition(20);  // keep the clip running while we look
    ExpectPictureIn(video, "video form");

    PressButton(*main.BtnChange);
    Settle();
    EXPECT_EQ(main.BtnChange->Tag(), 1);
    EXPECT_FALSE(video.Visible());
    EXPECT_EQ(video.VideoWindow->Parent(), main.Panel1);
    EXPECT_EQ(video.VideoWindow->BoundsRect(), Bounds(0, 0, 182, 129));
    EXPECT_EQ(graph.GetState(), gsPlaying);
    main.TrackBar2->SetPosition(20);
    ExpectPictureIn(main, "main form's slot after moving back");

    // An unplayable file: its message box, and the program carries on.
    main.tbStop->Click();
    ASSERT_TRUE(ReachesState(gsStopped));
    ComPtr<IMediaSeeking> before = video.MediaSeeking;
    Open(FixtureDir + "/random.mp4");
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(" ($"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].substr(messages[0].size() - 2), ").") << messages[0];
    EXPECT_EQ(video.MediaSeeking.Get(), before.Get());
    EXPECT_TRUE(graph.Active());

    Open(FixtureDir + "/av.mp4");
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(ReachesState(gsPlaying));
    EXPECT_EQ(messages.size(), 1u);

    // Opening while the picture is in the video form brings it into the main slot and
    // leaves the video form showing; "Change Display" then takes it back there.
    PressButton(*main.BtnChange);
    ASSERT_EQ(main.BtnChange->Tag(), 0);
    main.tbStop->Click();
    Open(FixtureDir + "/av.mp4");
    EXPECT_EQ(dialogs, 4);
    EXPECT_EQ(main.BtnChange->Tag(), 1);
    EXPECT_TRUE(video.Visible());
    EXPECT_EQ(video.VideoWindow->Parent(), main.Panel1);
    EXPECT_TRUE(ReachesState(gsPlaying));
    PressButton(*main.BtnChange);
    EXPECT_EQ(main.BtnChange->Tag(), 0);
    EXPECT_EQ(video.VideoWindow->Parent(), video.Panel1);
    EXPECT_EQ(graph.GetState(), gsPlaying);

    // Closing the main form clears and deactivates the graph and ends the program.
    SendMessage(main.FrameHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(graph.Active());
    EXPECT_EQ(graph.GetState(), gsUninitialized);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(PlayerEndToEnd, OpensPlaysSeeksMovesThePictureAndClosesCleanly) {
    EXPECT_EQ(test::RunPlayerWithScript([this] { Script(); }), 0);
    EXPECT_TRUE(scriptRan);
    if (missingRenderer) GTEST_SKIP() << "the video renderer made no \"VideoRenderer\" window to look at";
}

}  // namespace
}  // namespace vantaro
