// The player's two forms loaded from their resources, on a real (virtual) screen:
// stored geometry, what is on screen there, and the handlers driven like a user.
#include "app/DockingVideo.h"
#include "app/MainForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include "platform/win/Gui.h"
#include "platform/win/SystemColors.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowWidgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantaro {
namespace {

class PlayerForms : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        MainForm = new TMainForm(nullptr);
        frmVideoForm = new TfrmVideoForm(nullptr);
    }
    void TearDown() override {
        delete frmVideoForm;
        frmVideoForm = nullptr;
        delete MainForm;
        MainForm = nullptr;
        TOpenDialog::Answerer = nullptr;
    }
    void ShowMainForm() {
        MainForm->Show();
        for (int i = 0; i < 50; ++i) ProcessMessages();
    }
    // What the screen shows at (x, y), as RGB.
    static COLORREF ScreenPixel(int x, int y) {
        QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
        QRgb p = shot.pixel(0, 0);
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
    EXPECT_EQ(f.ClientWidth(), 202);
    EXPECT_EQ(f.ClientHeight(), 271);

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
    EXPECT_EQ(ScreenRect(f.BtnChange), Bounds(282 + 4 + 10, 180 + 50 + 202, 180, 25));
    EXPECT_EQ(ScreenRect(f.ToolBar), Bounds(282 + 4, 180 + 50 + 242, 202, 29));
    QWidget* menuBarHost = WidgetFromHandle(f.FrameHandle());
    ASSERT_NE(menuBarHost, nullptr);

    // Real pixels: the caption bar, the panel's face, the play triangle's centre.
    // (above the caption text, below the border)
    EXPECT_EQ(ScreenPixel(282 + 100, 180 + 6), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(ScreenPixel(282 + 100, 180 + 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ScreenPixel(282 + 4 + 8 + 40, 180 + 50 + 16 + 40), GetSysColor(COLOR_BTNFACE));
    RECT play = ScreenRect(f.tbPlay);
    EXPECT_EQ(ScreenPixel((play.left + play.right) / 2 - 2, (play.top + play.bottom) / 2), RGB(0, 0, 0));
}

TEST_F(PlayerForms, VideoFormStartsHiddenWithAFilledPanel) {
    TfrmVideoForm& v = *frmVideoForm;
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(v.BoundsRect(), Bounds(498, 181, 454, 324));
    EXPECT_EQ(v.Panel1->BoundsRect(), Bounds(0, 0, 446, 290));
    v.SetBounds(498, 181, 554, 424);  // the panel follows the client area
    EXPECT_EQ(v.Panel1->BoundsRect(), Bounds(0, 0, 546, 390));
}

TEST_F(PlayerForms, ChangeDisplayTogglesTheVideoForm) {
    ShowMainForm();
    TMainForm& f = *MainForm;
    EXPECT_EQ(f.BtnChange->Tag(), 0);
    f.BtnChange->Click();  // start: the picture goes into the main panel
    EXPECT_EQ(f.BtnChange->Tag(), 1);
    EXPECT_FALSE(frmVideoForm->Visible());
    f.BtnChange->Click();
    EXPECT_EQ(f.BtnChange->Tag(), 0);
    EXPECT_TRUE(frmVideoForm->Visible());
}

TEST_F(PlayerForms, OpenFileRemembersTheChoiceAndCancelChangesNothing) {
    TMainForm& f = *MainForm;
    TOpenDialog::Answerer = [](TOpenDialog&) { return std::optional<std::string>(); };
    f.MenuOpen->Click();
    EXPECT_EQ(f.MediaFileName(), "");
    EXPECT_EQ(f.BtnChange->Tag(), 0);
    TOpenDialog::Answerer = [](TOpenDialog&) { return std::optional<std::string>("/media/clip.mp4"); };
    f.MenuOpen->Click();
    EXPECT_EQ(f.MediaFileName(), "/media/clip.mp4");
    EXPECT_EQ(frmVideoForm->OpenedFile(), "/media/clip.mp4");
    EXPECT_EQ(f.BtnChange->Tag(), 1);
}

}  // namespace
}  // namespace vantaro
