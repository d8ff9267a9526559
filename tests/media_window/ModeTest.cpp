// Full-screen and desktop playback: the mode transitions, the host form, the
// desktop settings they change and give back, and what the screen shows.
#include "WindowTestSupport.h"

#include "platform/vcl/Colors.h"
#include "platform/vcl/Mouse.h"
#include "platform/vcl/PopupMenu.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Screen.h"
#include "platform/win/desktop/DesktopRecovery.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro::test {
namespace {

// Drives the control through strings of mode changes and checks, after them or inside their
// events, its parent, the host form, the desktop colour and the wallpaper value in the registry.
// The fixture notes the desktop colour before the window exists and records each overlay event in
// order, so a test can compare both the end state and the path to it. A table covers the
// combinations of full screen, desktop and normal. Separate tests take the wallpaper value, the
// recovery record, refused closes, destruction in the middle of desktop playback, and mouse and
// menu input. Tests that change the desktop must end with it given back, because teardown compares
// the colour again.
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

RegistryStore& Store() { return RegistryStore::CurrentUser(); }

enum class Mode { Normal, FullScreen, Desktop };

// Full screen is asked first, so a control that reported both modes at once would count as full
// screen.
Mode ModeOf(const TDSVideoWindowEx2& w) {
    if (w.FullScreen()) return Mode::FullScreen;
    return w.DesktopPlayback() ? Mode::Desktop : Mode::Normal;
}

class Modes : public WindowOnScreen {
protected:
    // The key is deleted first so that a wallpaper value left by an earlier test cannot leak in,
    // and the colour is read before the base class makes the window, so it is the untouched one.
    // The handler can only be set after the base setup, which provides the window.
    void SetUp() override {
        Store().DeleteKey(kDesktopKey);
        desktopBefore = GetSysColor(COLOR_BACKGROUND);
        WindowOnScreen::SetUp();
        window->SetOnOverlayVisible([this](TObject* Sender, bool Visible) {
            EXPECT_EQ(Sender, window);
            overlayVisible.push_back(Visible);
        });
    }
    // The base teardown runs first, so the colour is compared after everything it does to the
    // control. Only then is the key cleared, which keeps the next test independent of this one.
    void TearDown() override {
        WindowOnScreen::TearDown();
        EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore) << "the desktop colour is back";
        Store().DeleteKey(kDesktopKey);
    }
    // A letter other than the three does nothing and raises no failure, so a mistyped row would
    // simply run one step fewer.
    void Run(char op) {
        switch (op) {
            case 'F': window->StartFullScreen(); break;
            case 'D': window->StartDesktopPlayback(); break;
            case 'N': window->NormalPlayback(); break;
        }
    }
    COLORREF desktopBefore = 0;
    std::vector<bool> overlayVisible;
};

struct Transition {
    const char* ops;              // F full screen, D desktop, N normal
    Mode mode;
    // Expected OnOverlayVisible values in order, counted from the first operation and not from the
    // opening of the file.
    std::vector<bool> overlayVisible;
};

class ModeTable : public Modes, public ::testing::WithParamInterface<Transition> {};

// The events add up step by step. For "DFD", the first D gives false, F passes through normal
// playback and gives true, and the last D gives true on leaving full screen and then false.
// Entering full screen adds none of its own, so "F" and "FF" expect an empty list, while each N
// reports true even when playback is already normal, as in "FNN".
TEST_P(ModeTable, EndsInItsModeWithItsEventsParentAndDesktop) {
    const Transition& t = GetParam();
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    // Drops whatever opening the file reported, so the list holds only what the operations cause.
    overlayVisible.clear();
    for (const char* op = t.ops; *op; ++op) Run(*op);

    EXPECT_EQ(ModeOf(*window), t.mode);
    EXPECT_EQ(overlayVisible, t.overlayVisible);
    // The host form has to exist for every row, even "N", which never leaves normal playback.
    TForm* host = window->FullScreenForm();
    ASSERT_NE(host, nullptr);
    const TMonitor* monitor = Screen->Monitors(0);
    switch (t.mode) {
        case Mode::FullScreen:
            EXPECT_EQ(window->Parent(), host);
            EXPECT_TRUE(host->Visible());
            EXPECT_EQ(host->BoundsRect().left, monitor->Left());
            EXPECT_EQ(host->Width(), monitor->Width());
            EXPECT_EQ(host->Height(), monitor->Height());
            EXPECT_EQ(host->BorderStyle(), bsNone);
            EXPECT_EQ(window->OldParent(), form.get());
            EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore);
            break;
        case Mode::Desktop:
            EXPECT_EQ(window->Parent(), host);
            EXPECT_FALSE(host->Visible()) << "the host form is hidden again";
            EXPECT_FALSE(window->OverlayVisible());
            EXPECT_EQ(window->OldParent(), form.get()) << "the parent saved is the one full screen restored";
            EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), window->ColorKey()) << "the desktop takes the key";
            break;
        case Mode::Normal:
            EXPECT_EQ(window->Parent(), form.get());
            EXPECT_FALSE(host->Visible());
            EXPECT_TRUE(window->OverlayVisible());
            EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore);
            break;
    }
    // Whatever mode the row ended in, one more call must lead back to the form and the old colour.
    // The events were compared above, so the one this call raises does not disturb the table.
    window->NormalPlayback();
    EXPECT_EQ(window->Parent(), form.get());
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore);
}

// The operations become part of the test's name, and names must be unique within the suite, so no
// two rows may have the same string.
INSTANTIATE_TEST_SUITE_P(
    Transitions, ModeTable,
    ::testing::Values(Transition{"F", Mode::FullScreen, {}}, Transition{"FF", Mode::FullScreen, {}},
                      Transition{"D", Mode::Desktop, {false}}, Transition{"DD", Mode::Desktop, {false}},
                      Transition{"N", Mode::Normal, {true}}, Transition{"FN", Mode::Normal, {true}},
                      Transition{"FNN", Mode::Normal, {true, true}}, Transition{"FD", Mode::Desktop, {true, false}},
                      Transition{"DF", Mode::FullScreen, {false, true}}, Transition{"DN", Mode::Normal, {false, true}},
                      Transition{"DFD", Mode::Desktop, {false, true, true, false}}),
    [](const ::testing::TestParamInfo<Transition>& p) { return std::string("Ops_") + p.param.ops; });

// Switching straight from one mode to the other: the desktop is changed before full
// screen is left, and given back before full screen shows again.
TEST_F(Modes, TheDesktopChangesBeforeAndComesBackBeforeTheOtherMode) {
    Store().WriteString(kDesktopKey, "WallPaper", "/pictures/sea.png");
    std::vector<COLORREF> colourAtEvent;
    std::vector<std::string> wallpaperAtEvent;
    // Takes the place of the fixture's handler and samples the desktop at the moment of each
    // event, which a check after the call could not show.
    window->SetOnOverlayVisible([&](TObject*, bool) {
        colourAtEvent.push_back(GetSysColor(COLOR_BACKGROUND));
        // The fallback "?" keeps a missing value apart from one that exists but is empty.
        wallpaperAtEvent.push_back(Store().ReadString(kDesktopKey, "WallPaper").value_or("?"));
    });
    window->StartFullScreen();
    window->StartDesktopPlayback();  // leaving full screen: OnOverlayVisible(true), then false
    const COLORREF key = window->ColorKey();
    EXPECT_EQ(colourAtEvent, (std::vector<COLORREF>{key, key}));
    EXPECT_EQ(wallpaperAtEvent, (std::vector<std::string>{"", ""}));

    colourAtEvent.clear();
    wallpaperAtEvent.clear();
    window->StartFullScreen();  // NormalPlayback first: OnOverlayVisible(true) with the desktop back
    // A single entry: the return to normal raises it, and the start of full screen that follows
    // raises none.
    EXPECT_EQ(colourAtEvent, std::vector<COLORREF>{desktopBefore});
    EXPECT_EQ(wallpaperAtEvent, std::vector<std::string>{"/pictures/sea.png"});
    EXPECT_TRUE(window->FullScreen());
    window->NormalPlayback();
}

TEST_F(Modes, DesktopPlaybackEmptiesAnExistingWallpaperValueAndWritesItBack) {
    Store().WriteString(kDesktopKey, "WallPaper", "/no/such/picture.png");
    EXPECT_EQ(window->ReadWallpaper(), "/no/such/picture.png") << "read as \"Wallpaper\", found as \"WallPaper\"";
    window->StartDesktopPlayback();
    // The read yields an optional, so this also fails if the value was deleted instead of emptied.
    EXPECT_EQ(Store().ReadString(kDesktopKey, "wallpaper"), "");
    window->NormalPlayback();
    EXPECT_EQ(Store().ReadString(kDesktopKey, "WALLPAPER"), "/no/such/picture.png");
}

TEST_F(Modes, WithoutTheKeyOrTheValueNothingIsCreatedAndOnlyTheColourChanges) {
    // The order matters: setup deleted the key, so the first round runs without it, and the second
    // creates it and leaves it in place until teardown.
    for (bool withKey : {false, true}) {
        SCOPED_TRACE(withKey ? "key without value" : "no key");
        if (withKey) Store().CreateKey(kDesktopKey);
        window->StartDesktopPlayback();
        EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), window->ColorKey());
        window->NormalPlayback();
        EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore);
        EXPECT_EQ(Store().KeyExists(kDesktopKey), withKey);
        EXPECT_FALSE(Store().ValueExists(kDesktopKey, "WallPaper"));
    }
}

TEST_F(Modes, EveryDesktopPlaybackHasItsRecoveryRecordWhichGoesAfterwards) {
    // The record is dropped beside the GUI after each end: a start right after must
    // still find its own record written, never removed by the previous drop.
    for (int round = 0; round < 3; ++round) {
        window->StartDesktopPlayback();
        EXPECT_TRUE(DesktopRecovery::Store().KeyExists(DesktopRecovery::Key())) << "round " << round;
        window->NormalPlayback();
    }
    // The last record is dropped beside the GUI, so its absence can be checked only once that
    // pending work is finished.
    DesktopRecovery::Flush();
    EXPECT_FALSE(DesktopRecovery::Store().KeyExists(DesktopRecovery::Key()));
}

TEST_F(Modes, TopMostTakesEffectAtTheNextStart) {
    window->StartFullScreen();
    EXPECT_EQ(window->FullScreenForm()->FormStyle(), fsNormal);
    window->SetTopMost(true);
    EXPECT_EQ(window->FullScreenForm()->FormStyle(), fsNormal) << "not while full screen lasts";
    window->NormalPlayback();
    window->StartFullScreen();
    EXPECT_EQ(window->FullScreenForm()->FormStyle(), fsStayOnTop);
    // Looks at the real frame window as well, so the property alone cannot satisfy the test.
    EXPECT_TRUE(GetWindowLong(window->FullScreenForm()->FrameHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Modes, CloseRequestsOnTheHostFormAreRefused) {
    window->StartFullScreen();
    TForm* host = window->FullScreenForm();
    // Two routes to the same refusal, the form's own method and the window message. The direct
    // call further down starts with true, so a false result can only come from the handler.
    host->Close();
    SendMessage(host->FrameHandle(), WM_CLOSE, 0, 0);
    Settle(50);
    EXPECT_TRUE(host->Visible());
    EXPECT_TRUE(window->FullScreen());
    bool canClose = true;
    window->FullScreenCloseQuery(host, canClose);
    EXPECT_FALSE(canClose);
}

TEST_F(Modes, DestructionDuringDesktopPlaybackOnlyGivesTheDesktopBack) {
    Store().WriteString(kDesktopKey, "WallPaper", "");
    Store().WriteString(kDesktopKey, "WallPaper", "/old/picture.png");
    Open("av.mp4");
    window->StartDesktopPlayback();
    // Starting desktop playback has already reported false; clearing it leaves only events raised
    // by the destructor.
    overlayVisible.clear();
    delete window;
    // Teardown still runs after this test, so the member must not keep pointing at the deleted
    // control.
    window = nullptr;
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktopBefore);
    EXPECT_EQ(Store().ReadString(kDesktopKey, "WallPaper"), "/old/picture.png");
    EXPECT_TRUE(overlayVisible.empty()) << "no other step of NormalPlayback runs";
}

TEST_F(Modes, MouseHandlersReceiveScreenPositionsInFullScreen) {
    std::vector<TPoint> downs;
    window->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int X, int Y) { downs.push_back(Point(X, Y)); });
    window->SetAlign(alClient);
    window->StartFullScreen();
    Settle(50);
    const TPoint at = window->ClientToScreen(Point(10, 10));
    // The real cursor is put on the screen point that client point (10, 10) maps to, so the
    // message and the cursor agree on the expected position.
    Mouse->SetCursorPos(at);
    Settle(50);
    window->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    window->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].x, at.x);
    EXPECT_EQ(downs[0].y, at.y);
}

// Notes the position and does not call the inherited method, so no real menu opens during the
// test.
class RecordingPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int X, int Y) override { shown.push_back(Point(X, Y)); }
    std::vector<TPoint> shown;
};

TEST_F(Modes, ContextMenuInFullScreenShowsAtTheMouseCursor) {
    // The form is passed as owner and so frees the menu; the test never deletes it.
    auto* menu = new RecordingPopup(form.get());
    window->SetPopupMenu(menu);
    window->StartFullScreen();
    Mouse->SetCursorPos(Point(300, 200));
    // The cursor may arrive a little after the call, and sending the message earlier could record
    // the old position.
    ASSERT_TRUE(WaitUntil([] { return Mouse->CursorPos().x == 300; }, 2000));
    // The message's own point (1, 1) is not used in full screen.
    EXPECT_EQ(window->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(1, 1)), 1);
    ASSERT_EQ(menu->shown.size(), 1u) << "shown once: the inherited handling sees it handled";
    EXPECT_EQ(menu->shown[0].x, 300);
    EXPECT_EQ(menu->shown[0].y, 200);

    // With automatic popup off the message comes back as 0, not handled, and the count stays at
    // the one showing from before.
    menu->SetAutoPopup(false);
    EXPECT_EQ(window->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(1, 1)), 0);
    EXPECT_EQ(menu->shown.size(), 1u);
    window->NormalPlayback();
    window->SetPopupMenu(nullptr);
}

}  // namespace
}  // namespace vantaro::test
