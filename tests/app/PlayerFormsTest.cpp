// The player's two forms loaded from their resources, on a real (virtual) screen:
// stored geometry, what is on screen there, and the handlers driven like a user.
#include "app/DockingVideo.h"
#include "app/MainForm.h"
#include "FakeMediaSeeking.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// The forms are reached through the globals MainForm and frmVideoForm, as the handlers of one form
// act on the other. They are made anew for each test, so no test sees another's tags, parents or
// graph.
class PlayerForms : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        MainForm = new TMainForm(nullptr);
        frmVideoForm = new TfrmVideoForm(nullptr);
    }
    // Deletes in the reverse order of creation. The static hooks are cleared because a test's
    // lambda may hold references to its local variables, which are gone by now.
    void TearDown() override {
        delete frmVideoForm;
        frmVideoForm = nullptr;
        delete MainForm;
        MainForm = nullptr;
        TOpenDialog::Answerer = nullptr;
        TApplication::MessageShower = nullptr;
    }
    // One round of messages may not be enough for showing, layout and painting, since handling
    // events can post new ones; pixel checks need the finished picture.
    void ShowMainForm() {
        MainForm->Show();
        for (int i = 0; i < 50; ++i) ProcessMessages();
    }
    // What the screen shows at (x, y), as RGB.
    static COLORREF ScreenPixel(int x, int y) {
        // Window id 0 grabs from the screen itself, so the pixel includes the frame and whatever
        // lies on top.
        QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
        QRgb p = shot.pixel(0, 0);
        // Rebuilt channel by channel because QRgb and COLORREF keep red and blue in opposite
        // places.
        return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
    }
    static RECT ScreenRect(TWinControl* c) {
        RECT r{};
        GetWindowRect(c->Handle(), &r);
        return r;
    }
};

TEST_F(PlayerForms, MainFormHasItsStoredLayout) {
    ShowMainForm();
    TMainForm& f = *MainForm;
    EXPECT_EQ(f.Caption(), "ReseatForTDSVideoWindowEx2");
    RECT outer{};
    GetWindowRect(f.FrameHandle(), &outer);
    EXPECT_EQ(outer, Bounds(282, 180, 210, 325));
    EXPECT_EQ(f.BoundsRect(), Bounds(282, 180, 210, 325));
    // The frame takes 210 - 202 = 8 px across, 4 on each side, and 325 - 271 = 54 px down: 30
    // caption, 20 menu bar and 4 bottom border.
    EXPECT_EQ(f.ClientWidth(), 202);
    EXPECT_EQ(f.ClientHeight(), 271);

    // 242 + 29 = 271, the client height, so the tool bar sits on the bottom edge. Its buttons are
    // 23 px wide and follow each other without gaps at 0, 23 and 46.
    EXPECT_EQ(f.ToolBar->BoundsRect(), Bounds(0, 242, 202, 29));
    EXPECT_EQ(f.tbPlay->BoundsRect(), Bounds(0, 2, 23, 25));
    EXPECT_EQ(f.tbPause->BoundsRect(), Bounds(23, 2, 23, 25));
    EXPECT_EQ(f.tbStop->BoundsRect(), Bounds(46, 2, 23, 25));
    EXPECT_EQ(f.TrackBar2->BoundsRect(), Bounds(-1, 149, 201, 32));
    EXPECT_EQ(f.TrackBar2->Max(), 100);
    EXPECT_EQ(f.Panel1->BoundsRect(), Bounds(8, 16, 183, 130));
    EXPECT_EQ(f.BtnChange->BoundsRect(), Bounds(10, 202, 180, 25));
    EXPECT_EQ(f.BtnChange->Caption(), "Change Display");
    EXPECT_EQ(f.ImageList->Count(), 10);
    ASSERT_EQ(f.MainMenu->Items()->Count(), 1);
    EXPECT_EQ(f.MenuFile->Caption(), "&File");
    EXPECT_EQ(f.MenuOpen->Parent(), f.MenuFile);

    // On screen: the client area starts below the 30 px caption and the 20 px menu bar.
    EXPECT_EQ(ScreenRect(f.Panel1), Bounds(282 + 4 + 8, 180 + 50 + 16, 183, 130));
    // Screen position is form origin plus frame plus stored position: 282 + 4 + 10 = 296 across
    // and 180 + 50 + 202 = 432 down.
    EXPECT_EQ(ScreenRect(f.BtnChange), Bounds(282 + 4 + 10, 180 + 50 + 202, 180, 25));
    EXPECT_EQ(ScreenRect(f.ToolBar), Bounds(282 + 4, 180 + 50 + 242, 202, 29));
    QWidget* menuBarHost = WidgetFromHandle(f.FrameHandle());
    ASSERT_NE(menuBarHost, nullptr);

    // Real pixels: the caption bar, the panel's face, the play triangle's centre.
    // (above the caption text, below the border)
    EXPECT_EQ(ScreenPixel(282 + 100, 180 + 6), GetSysColor(COLOR_ACTIVECAPTION));
    // One pixel below the top edge is still border, which has the button face colour and not the
    // caption's.
    EXPECT_EQ(ScreenPixel(282 + 100, 180 + 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ScreenPixel(282 + 4 + 8 + 40, 180 + 50 + 16 + 40), GetSysColor(COLOR_BTNFACE));
    RECT play = ScreenRect(f.tbPlay);
    // Two pixels left of the middle, where a triangle pointing right is broader than at its tip.
    EXPECT_EQ(ScreenPixel((play.left + play.right) / 2 - 2, (play.top + play.bottom) / 2), RGB(0, 0, 0));
}

TEST_F(PlayerForms, VideoFormLoadsItsMediaComponentsWithTheirStoredSettings) {
    TfrmVideoForm& v = *frmVideoForm;
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(v.BoundsRect(), Bounds(498, 181, 454, 324));
    // 454 - 446 = 8 and 324 - 290 = 34: the same borders and caption as the main form, but no menu
    // bar.
    EXPECT_EQ(v.Panel1->BoundsRect(), Bounds(0, 0, 446, 290));

    ASSERT_NE(v.VideoWindow, nullptr);
    ASSERT_NE(v.FilterGraph, nullptr);
    TDSVideoWindowEx2& w = *v.VideoWindow;
    EXPECT_EQ(w.Parent(), v.Panel1);
    // The stored position, partly outside the panel, stays until the form is resized or the
    // display is changed.
    EXPECT_EQ(w.BoundsRect(), Bounds(-8, 0, 182, 129));
    EXPECT_EQ(w.AspectRatio(), rmLetterBox);
    EXPECT_EQ(w.AutoHideCursor(), 0);
    EXPECT_EQ(w.DigitalZoom(), 0);
    // The stored link between the two components must lead to this form's own graph.
    EXPECT_EQ(w.FilterGraph(), v.FilterGraph);
    EXPECT_FALSE(w.NoScreenSaver());
    EXPECT_EQ(w.Color(), clBlack);
    const TColorControl& c = *w.ColorControl();
    EXPECT_EQ(c.GetBrightness(), 750);
    EXPECT_EQ(c.GetContrast(), 10000);
    EXPECT_EQ(c.GetHue(), 0);
    EXPECT_EQ(c.GetSaturation(), 10000);
    EXPECT_EQ(c.GetSharpness(), 5);
    EXPECT_EQ(c.GetGamma(), 1);
    EXPECT_TRUE(c.GetUtilColor());

    TFilterGraph& g = *v.FilterGraph;
    EXPECT_TRUE(g.GraphEdit());
    EXPECT_TRUE(g.LinearVolume());
    EXPECT_FALSE(g.AutoCreate());
    EXPECT_EQ(g.Mode(), gmNormal);
    EXPECT_FALSE(g.Active());  // the first open or "Change Display" activates it
    EXPECT_FALSE(v.MediaSeeking);
}

TEST_F(PlayerForms, ResizingTheVideoFormRefitsTheVideoWindowWhereverItIs) {
    TfrmVideoForm& v = *frmVideoForm;
    // Less the frame of 8 by 34 px this leaves 546 by 390, for the panel and the video window
    // alike.
    v.SetBounds(498, 181, 554, 424);  // the panel follows the client area
    EXPECT_EQ(v.Panel1->BoundsRect(), Bounds(0, 0, 546, 390));
    EXPECT_EQ(v.VideoWindow->BoundsRect(), Bounds(0, 0, 546, 390));

    MainForm->BtnChange->Click();  // the picture goes into the main panel
    ASSERT_EQ(v.VideoWindow->Parent(), MainForm->Panel1);
    v.SetBounds(498, 181, 354, 224);
    EXPECT_EQ(v.VideoWindow->Parent(), MainForm->Panel1);
    // The size still comes from the video form, 354 - 8 by 224 - 34, although the window now sits
    // in the main panel of 183 by 130.
    EXPECT_EQ(v.VideoWindow->BoundsRect(), Bounds(0, 0, 346, 190));
}

TEST_F(PlayerForms, ChangeDisplayMovesTheVideoWindowBetweenTheHosts) {
    ShowMainForm();
    TMainForm& f = *MainForm;
    TfrmVideoForm& v = *frmVideoForm;
    // The tag says where the picture is: 0 for the video form, 1 for the main panel. Each click
    // switches it.
    EXPECT_EQ(f.BtnChange->Tag(), 0);

    f.BtnChange->Click();  // from the start: into the main panel, the graph comes alive
    EXPECT_TRUE(v.FilterGraph->Active());
    EXPECT_EQ(f.BtnChange->Tag(), 1);
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(v.VideoWindow->Parent(), f.Panel1);
    // One pixel less each way than the main panel's 183 by 130, and moved from the stored -8 to 0.
    EXPECT_EQ(v.VideoWindow->BoundsRect(), Bounds(0, 0, 182, 129));

    f.BtnChange->Click();
    EXPECT_EQ(f.BtnChange->Tag(), 0);
    EXPECT_TRUE(v.Visible());
    EXPECT_EQ(v.VideoWindow->Parent(), v.Panel1);
    // Back home it fills the panel; the stored bounds of 182 by 129 at -8 do not return.
    EXPECT_EQ(v.VideoWindow->BoundsRect(), Bounds(0, 0, v.Panel1->Width(), v.Panel1->Height()));

    f.BtnChange->Click();
    EXPECT_EQ(f.BtnChange->Tag(), 1);
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(v.VideoWindow->Parent(), f.Panel1);
    // Switching the host leaves the graph running.
    EXPECT_TRUE(v.FilterGraph->Active());
}

TEST_F(PlayerForms, CancellingTheOpenDialogChangesNothing) {
    TMainForm& f = *MainForm;
    TfrmVideoForm& v = *frmVideoForm;
    int asked = 0;
    // An empty optional answers the dialog as a user who cancels; the counter proves that the
    // dialog was asked at all.
    TOpenDialog::Answerer = [&asked](TOpenDialog&) {
        ++asked;
        return std::optional<std::string>();
    };
    f.MenuOpen->Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.MediaFileName(), "");
    EXPECT_EQ(f.BtnChange->Tag(), 0);
    EXPECT_FALSE(v.FilterGraph->Active());
    EXPECT_EQ(v.VideoWindow->Parent(), v.Panel1);
    // Even the stored offset of -8 is still there, so no part of the open handler has moved the
    // window.
    EXPECT_EQ(v.VideoWindow->BoundsRect(), Bounds(-8, 0, 182, 129));
}

TEST_F(PlayerForms, ClosingWithoutAnOpenNeitherFailsNorMakesAGraph) {
    // Passed by reference, so a handler could change it; starting from caHide shows that FormClose
    // leaves it as it was.
    TCloseAction action = caHide;
    MainForm->FormClose(MainForm, action);
    EXPECT_EQ(action, caHide);
    EXPECT_FALSE(frmVideoForm->FilterGraph->Active());
}

TEST_F(PlayerForms, ClosingClearsAndDeactivatesTheGraph) {
    MainForm->BtnChange->Click();
    // Checked first, because the checks after closing would prove nothing about a graph that had
    // not been active.
    ASSERT_TRUE(frmVideoForm->FilterGraph->Active());
    TCloseAction action = caHide;
    MainForm->FormClose(MainForm, action);
    EXPECT_FALSE(frmVideoForm->FilterGraph->Active());
    EXPECT_EQ(frmVideoForm->FilterGraph->GetState(), gsUninitialized);
}

// ---- seeking ------------------------------------------------------------------

class SeekToPercent : public PlayerForms {
protected:
    void SetUp() override {
        PlayerForms::SetUp();
        seeking = MakeCom<FakeMediaSeeking>();
    }
    // Shared with the form through the counted pointer, so the test can still read the recorded
    // calls. It goes away after TearDown has deleted the forms.
    ComPtr<FakeMediaSeeking> seeking;
};

// The target is duration * percent / 100 in whole numbers: 7 * 50 / 100 gives 3 and 7 * 99 / 100
// gives 6. The large case has a product of about 1.4e16, far beyond 32 bits.
TEST_F(SeekToPercent, SeeksToTheTruncatedShareOfTheDurationAndResetsTheStop) {
    struct Case {
        LONGLONG duration;
        int percent;
        LONGLONG expected;
    };
    const Case cases[] = {
        {30'000'000, 0, 0},
        {30'000'000, 100, 30'000'000},  // exactly the duration
        {7, 50, 3},                     // truncated
        {7, 99, 6},
        {0x7FFF'FFFF'FFFFLL, 100, 0x7FFF'FFFF'FFFFLL},  // needs 64 bits in between
    };
    TfrmVideoForm& v = *frmVideoForm;
    // SeekToPercent needs both an active graph and a seeking interface. Setting them by hand
    // replaces opening a file.
    v.FilterGraph->SetActive(true);
    v.MediaSeeking = seeking;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% of " << c.duration);
        // One fake serves all the cases, so old seeks are dropped to let the count below apply to
        // this case.
        seeking->seeks.clear();
        seeking->duration = c.duration;
        v.SeekToPercent(c.percent);
        ASSERT_EQ(seeking->seeks.size(), 1u);
        const FakeMediaSeeking::Seek& s = seeking->seeks[0];
        EXPECT_EQ(s.current, c.expected);
        EXPECT_EQ(s.currentFlags, DWORD(AM_SEEKING_AbsolutePositioning));
        // The stop goes to the full duration with every seek, whatever the percentage.
        EXPECT_EQ(s.stop, c.duration);
        EXPECT_EQ(s.stopFlags, DWORD(AM_SEEKING_AbsolutePositioning));
    }
}

TEST_F(SeekToPercent, TheSliderDrivesIt) {
    frmVideoForm->FilterGraph->SetActive(true);
    frmVideoForm->MediaSeeking = seeking;
    seeking->duration = 1000;
    // Setting the position in code runs the same handler as dragging: 1000 * 40 / 100 = 400, with
    // exactly one seek.
    MainForm->TrackBar2->SetPosition(40);
    ASSERT_EQ(seeking->seeks.size(), 1u);
    EXPECT_EQ(seeking->seeks[0].current, 400);
}

TEST_F(SeekToPercent, DoesNothingWithoutAnActiveGraphOrAnOpenedFile) {
    TfrmVideoForm& v = *frmVideoForm;
    v.MediaSeeking = seeking;  // inactive graph: the interface is not even asked
    v.SeekToPercent(50);
    // 30 here and 60 below are both new positions, so the slider really changes each time.
    MainForm->TrackBar2->SetPosition(30);
    EXPECT_EQ(seeking->durationCalls, 0);
    EXPECT_TRUE(seeking->seeks.empty());

    v.MediaSeeking = nullptr;  // active graph, nothing opened yet
    v.FilterGraph->SetActive(true);
    EXPECT_NO_THROW(v.SeekToPercent(50));
    EXPECT_NO_THROW(MainForm->TrackBar2->SetPosition(60));
}

TEST_F(SeekToPercent, FailuresOfTheSeekAreSilent) {
    TfrmVideoForm& v = *frmVideoForm;
    v.FilterGraph->SetActive(true);
    v.MediaSeeking = seeking;
    // The fake writes no duration in this case, so a seek would be reckoned from a value nobody
    // supplied.
    seeking->durationResult = E_FAIL;
    EXPECT_NO_THROW(v.SeekToPercent(50));
    EXPECT_TRUE(seeking->seeks.empty());  // no duration, no seek

    seeking->durationResult = S_OK;
    seeking->duration = 100;
    // The fake records the seek before it fails, so a count of one shows that it was tried once
    // and not repeated.
    seeking->seekResult = E_FAIL;
    EXPECT_NO_THROW(v.SeekToPercent(50));
    EXPECT_EQ(seeking->seeks.size(), 1u);
}

}  // namespace
}  // namespace vantaro
