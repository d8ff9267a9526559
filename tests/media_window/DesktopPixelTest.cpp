// What the screen shows in full screen and desktop playback, and that the desktop
// is exactly as before once playback is back to normal.
#include "WindowTestSupport.h"

#include "platform/vcl/Screen.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/painting/WindowSurface.h"
#include "platform/win/windows/WindowTree.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vantaro::test {
namespace {

constexpr COLORREF kBlack = 0;

class DesktopPixels : public WindowOnScreen {
protected:
    void SetUp() override {
        RegistryStore::CurrentUser().DeleteKey("Control Panel\\Desktop");
        WindowOnScreen::SetUp();
        screen = RECT{0, 0, Screen->Monitors(0)->Width(), Screen->Monitors(0)->Height()};
        Open("av.mp4");
        ASSERT_TRUE(window->OverlayActive());
        PauseAndSettle();
        Settle(300);
    }
    // The test form's rectangle on screen, where the grabs may differ.
    bool SameDesktop(const QImage& a, const QImage& b) const {
        return SameOutside(a, b, form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height());
    }
    bool IsVideo(COLORREF c) const { return c != window->ColorKey() && c != kBlack; }
    RECT screen{};
};

TEST_F(DesktopPixels, VideoPlaysOnTheDesktopAroundAWindowAndTheDesktopComesBackExactly) {
    const QImage before = GrabScreen(screen);
    window->StartDesktopPlayback();
    // The picture lies where the control was given its place on the monitor:
    // 10..192 × 10..139 (the test picture's coloured bars); the test form (60, 60
    // and on) covers part of it.
    ASSERT_TRUE(WaitUntil([&] { return IsVideo(ScreenPixel(85, 30)); }, 3000)) << std::hex << ScreenPixel(85, 30);
    EXPECT_TRUE(IsVideo(ScreenPixel(125, 30)));
    EXPECT_TRUE(IsVideo(ScreenPixel(45, 125)));
    // Inside the form: the form's own pixels, never the video. (The host form was
    // shown over it a moment ago; what that left there lasts until the form has
    // painted the part it uncovered, which the video on the desktop may precede.)
    const COLORREF formColour = SurfacePixel(form->Handle(), 120, 40);
    const POINT inside = POINT{form->Left() + TForm::kFrameSide + 120, form->Top() + TForm::kFrameTop + 40};
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(inside.x, inside.y) == formColour; }, 2000));
    Settle(200);
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), formColour);
    // Outside the picture the desktop shows its (key) colour.
    EXPECT_EQ(ScreenPixel(600, 600), window->ColorKey());
    // Paused, no new frame comes: the part of the picture the form uncovers when
    // it moves away is drawn again at once.
    EXPECT_EQ(ScreenPixel(165, 100), formColour);
    form->SetLeft(500);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(165, 100) != formColour && IsVideo(ScreenPixel(165, 100)); }, 2000))
        << std::hex << ScreenPixel(165, 100);
    form->SetLeft(60);
    Settle(200);
    // The first pictures went out a few rows at a time; once the shared canvas has
    // grown, the desktop is drawn through it and must look the same.
    Settle(300);
    OverlayCompositor::Instance().RepaintScreenArea(screen);
    Settle(200);
    EXPECT_TRUE(IsVideo(ScreenPixel(85, 30))) << std::hex << ScreenPixel(85, 30);
    EXPECT_TRUE(IsVideo(ScreenPixel(45, 125)));
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), formColour);
    EXPECT_EQ(ScreenPixel(600, 600), window->ColorKey());

    window->NormalPlayback();
    Settle(300);
    EXPECT_TRUE(SameDesktop(before, GrabScreen(screen))) << "the desktop is back pixel for pixel";
}

// What another program left on the desktop after this one started (a published
// wallpaper, or a plain colour set from outside), and how desktop playback ends.
enum class LeftByAnother { Wallpaper, Colour };
enum class Ending { NormalPlayback, Destruction };
struct DesktopCase {
    LeftByAnother left;
    Ending ending;
    const char* name;
};

class DesktopOfAnother : public DesktopPixels, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopOfAnother, ComesBackExactly) {
    unsigned long foreign = 0;
    if (GetParam().left == LeftByAnother::Wallpaper) {
        foreign = PublishForeignWallpaper();
        ASSERT_NE(foreign, 0u);
    } else {
        ASSERT_TRUE(SetColourFromOutside(0x3C5A78));
    }
    Settle(100);
    const QImage before = GrabScreen(screen);
    window->StartDesktopPlayback();
    EXPECT_EQ(PublishedRootPixmap(), 0u) << "the plain key colour is not a published picture";
    ASSERT_TRUE(WaitUntil([&] { return IsVideo(ScreenPixel(85, 30)); }, 3000));
    EXPECT_EQ(ScreenPixel(600, 600), window->ColorKey());
    if (GetParam().ending == Ending::NormalPlayback) {
        window->NormalPlayback();
    } else {
        delete window;
        window = nullptr;
    }
    Settle(300);
    EXPECT_EQ(PublishedRootPixmap(), foreign);
    EXPECT_TRUE(SameDesktop(before, GrabScreen(screen))) << "the desktop is back pixel for pixel";
    ResetPlainDesktop(0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopOfAnother,
    ::testing::Values(DesktopCase{LeftByAnother::Wallpaper, Ending::NormalPlayback, "WallpaperNormalPlayback"},
                      DesktopCase{LeftByAnother::Wallpaper, Ending::Destruction, "WallpaperDestruction"},
                      DesktopCase{LeftByAnother::Colour, Ending::NormalPlayback, "ColourNormalPlayback"},
                      DesktopCase{LeftByAnother::Colour, Ending::Destruction, "ColourDestruction"}),
    [](const ::testing::TestParamInfo<DesktopCase>& p) { return std::string(p.param.name); });

TEST_F(DesktopPixels, FullScreenFillsTheMonitorWithTheLetterbox) {
    window->SetAlign(alClient);
    window->StartFullScreen();
    Settle(300);
    // 640 × 480 fitted to the monitor: on the test server's 1280 × 1024 it is 1280 × 960
    // with bars of 32 rows above and below; on a wide monitor the bars are at the sides.
    const int width = std::min<int>(screen.right, screen.bottom * 640 / 480);
    const int height = width * 480 / 640;
    const RECT picture{(screen.right - width) / 2, (screen.bottom - height) / 2, (screen.right + width) / 2,
                       (screen.bottom + height) / 2};
    EXPECT_EQ(window->VideoRect().top, picture.top);
    EXPECT_EQ(window->VideoRect().left, picture.left);
    EXPECT_EQ(window->VideoRect().right, picture.right);
    const auto expectLetterboxedPicture = [&] {
        ASSERT_TRUE(WaitUntil([&] { return IsVideo(ScreenPixel(screen.right / 2, screen.bottom / 2)); }, 3000));
        if (picture.top > 0) {
            EXPECT_EQ(ScreenPixel(screen.right / 2, picture.top / 2), kBlack);
            EXPECT_EQ(ScreenPixel(screen.right / 2, screen.bottom - picture.top / 2), kBlack);
        }
        if (picture.left > 0) {
            EXPECT_EQ(ScreenPixel(picture.left / 2, screen.bottom / 2), kBlack);
            EXPECT_EQ(ScreenPixel(screen.right - picture.left / 2, screen.bottom / 2), kBlack);
        }
        // The picture reaches the sides of its rectangle (the white column at the right
        // edge of the test picture, its rainbow band at the left).
        EXPECT_EQ(ScreenPixel(picture.right - 3, picture.top + 40), RGB(255, 255, 255));
        EXPECT_TRUE(IsVideo(ScreenPixel(picture.left + 2, picture.top + height * 790 / 960)));
    };
    // The first picture went out a few rows at a time; the next frame's goes through
    // the shared canvas grown meanwhile, and must look the same.
    expectLetterboxedPicture();
    OverlayCompositor::Instance().RepaintScreenArea(RECT{0, 0, screen.right, screen.bottom});
    Settle(200);
    expectLetterboxedPicture();
    // None of the host form's windows keeps a picture of the monitor's size: the
    // form's frame and client and the renderer window lie wholly beneath the control,
    // whose picture is its colour around the key rectangle and the key inside it.
    const HWND client = GetParent(window->Handle());
    const HWND renderer = FindWindowEx(client, nullptr, "VideoRenderer", nullptr);
    ASSERT_NE(renderer, nullptr);
    for (HWND each : {GetParent(client), client, renderer, window->Handle()}) {
        WindowSurface* record = FindWindowSurface(each);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->surface.isNull()) << record->record.className;
    }
    window->NormalPlayback();
}

// A film with a side-car subtitle file played on the desktop: the line shows over the
// picture there at its time and is gone after its end.
class SubtitlesOnTheDesktop : public WindowOnScreen {
protected:
    void SetUp() override {
        RegistryStore::CurrentUser().DeleteKey("Control Panel\\Desktop");
        WindowOnScreen::SetUp();
        form->SetBounds(0, 480, 700, 420);  // below the picture's place on the monitor
        window->SetBounds(0, 0, 640, 360);
        Open("subtitles/film.mp4");
        ASSERT_TRUE(window->OverlayActive());
    }
    // White pixels where the line lands: (100,250)-(540,350) of the picture, which on the
    // desktop lies at the control's place, 0,0 of the monitor.
    int WhiteOfTheLine() {
        const QImage image = GrabScreen(RECT{100, 250, 540, 350});
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180 ? 1 : 0;
            }
        return n;
    }
    void PauseAt(double seconds) {
        ComPtr<IMediaSeeking> seeking;
        ASSERT_EQ(graph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()), S_OK);
        LONGLONG at = static_cast<LONGLONG>(seconds * 1e7);
        ASSERT_EQ(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        PauseAndSettle();
    }
};

TEST_F(SubtitlesOnTheDesktop, TheLineShowsOverThePictureAtItsTime) {
    window->StartDesktopPlayback();
    PauseAt(1.5);
    EXPECT_TRUE(WaitUntil([&] { return WhiteOfTheLine() > 20; }, 3000)) << "the line at 1.5 s";
    PauseAt(2.5);
    Settle(300);
    EXPECT_LE(WhiteOfTheLine(), 20) << "gone after 2 s";
    window->NormalPlayback();
    Settle(300);
}

}  // namespace
}  // namespace vantaro::test
