// The picture on screen as the user sees it in the running player: letterboxed in
// its 4 : 3 aspect inside the main form's 182 × 129 slot with bars in the video
// window's Color, then filling the video form's panel (letterboxed there too)
// after "Change Display", still advancing, and back in the slot.
#include "app/DockingVideo.h"
#include "app/MainForm.h"
#include "app/Player.h"
#include "PlayerDriving.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace vantaro {
namespace {

using test::ChooseMenuItem;
using test::PressButton;
using test::WaitFor;


QImage Grab(const RECT& r) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.left, r.top, r.right - r.left, r.bottom - r.top)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The control's client rectangle `r` on screen.
RECT OnScreen(TDSVideoWindowEx2& Window, const RECT& r) {
    TPoint a = Window.ClientToScreen(Point(r.left, r.top));
    return RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
}

// Every pixel of the area shows `colour`; the first that does not is reported
// when `report`.
bool AllOf(const RECT& area, COLORREF colour, bool report = false) {
    QImage shot = Grab(area);
    const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) | 0xFF000000u) != want) {
                if (report) ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << shot.pixel(x, y);
                return false;
            }
    return shot.width() > 0;
}

// A picture: many colours and no colour key left showing.
bool ShowsPicture(const RECT& area) {
    QImage shot = Grab(area);
    const QRgb key = qRgb(16, 0, 16);
    std::set<QRgb> colours;
    long keyed = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb p = shot.pixel(x, y) | 0xFF000000u;
            if (p == key) ++keyed;
            colours.insert(p);
        }
    return colours.size() >= 16 && keyed == 0;
}

// The picture changes over time.
bool Advances(const RECT& area) {
    QImage first = Grab(area);
    return WaitFor([&] { return Grab(area) != first; }, 5);
}



// Checks the letterboxed picture in the control: bars of Color left and right of
// the key rectangle `key`, the advancing picture inside it.
void ExpectLetterboxed(TDSVideoWindowEx2& Window, const RECT& key, const char* where) {
    SCOPED_TRACE(where);
    const COLORREF colour = static_cast<COLORREF>(Window.Color()) & 0x00FFFFFF;
    ASSERT_GT(key.left, 1) << "no bars to look at";
    const RECT leftBar = OnScreen(Window, RECT{0, 0, key.left, Window.Height()});
    const RECT rightBar = OnScreen(Window, RECT{key.right, 0, Window.Width(), Window.Height()});
    const RECT inside = OnScreen(Window, RECT{key.left + 2, key.top + 2, key.right - 2, key.bottom - 2});
    EXPECT_TRUE(WaitFor([&] { return ShowsPicture(inside); }, 5)) << "no picture inside the key rectangle";
    if (!WaitFor([&] { return AllOf(leftBar, colour) && AllOf(rightBar, colour); }, 5)) {
        EXPECT_TRUE(AllOf(leftBar, colour, true)) << "left bar is not in Color";
        EXPECT_TRUE(AllOf(rightBar, colour, true)) << "right bar is not in Color";
    }
    EXPECT_TRUE(Advances(inside)) << "the picture stands still";
}

class PictureHosts : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VANTARO_AUDIO_DEVICE", "null", 0);
        TApplication::MessageShower = [this](const std::string& Text) { messages.push_back(Text); };
        TOpenDialog::Answerer = [](TOpenDialog&) { return std::string(VANTARO_FIXTURE_DIR) + "/bench_640x480.mp4"; };
    }
    void TearDown() override {
        TApplication::MessageShower = nullptr;
        TOpenDialog::Answerer = nullptr;
    }
    void Script();

    std::vector<std::string> messages;
    bool scriptRan = false;
};

void PictureHosts::Script() {
    scriptRan = true;
    ASSERT_NE(MainForm, nullptr);
    ASSERT_NE(frmVideoForm, nullptr);
    TMainForm& main = *MainForm;
    TfrmVideoForm& video = *frmVideoForm;
    TDSVideoWindowEx2& window = *video.VideoWindow;
    ASSERT_TRUE(WaitFor([&] { return main.Visible(); }));

    ChooseMenuItem(main, "&Open File ...");  // 10 s, 640 × 480: 4 : 3
    ASSERT_TRUE(WaitFor([&] { return video.FilterGraph->GetState() == gsPlaying; }))
        << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(window.Parent(), main.Panel1);
    ASSERT_TRUE(window.OverlayActive());
    EXPECT_EQ(window.Color(), clBlack);
    ExpectLetterboxed(window, RECT{5, 0, 177, 129}, "main form's slot");

    PressButton(*main.BtnChange);
    ASSERT_EQ(window.Parent(), video.Panel1);
    EXPECT_EQ(video.FilterGraph->GetState(), gsPlaying);
    ASSERT_EQ(window.GetVideoInfo(), S_OK);
    const RECT panelKey = window.VideoRect();
    EXPECT_EQ(panelKey.bottom - panelKey.top, video.Panel1->Height()) << "the picture fills the panel's height";
    ExpectLetterboxed(window, panelKey, "video form");

    PressButton(*main.BtnChange);
    ASSERT_EQ(window.Parent(), main.Panel1);
    EXPECT_EQ(video.FilterGraph->GetState(), gsPlaying);
    ExpectLetterboxed(window, RECT{5, 0, 177, 129}, "main form's slot again");
    EXPECT_TRUE(messages.empty()) << messages.front();

    SendMessage(main.FrameHandle(), WM_CLOSE, 0, 0);
}

TEST_F(PictureHosts, PictureIsLetterboxedInEachHostAndKeepsPlaying) {
    EXPECT_EQ(test::RunPlayerWithScript([this] { Script(); }), 0);
    EXPECT_TRUE(scriptRan);
}

}  // namespace
}  // namespace vantaro
