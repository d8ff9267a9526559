// The control's window procedure and the renderer window's placement: the
// background is not erased under the key while the overlay is active, the screen
// saver can be held off, the renderer window follows size changes by itself and
// moves only on RefreshVideoWindow, and lies directly beneath the control.
#include "WindowTestSupport.h"

#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowTree.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

constexpr COLORREF kKey = RGB(16, 0, 16);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Paints the surface red directly, so the first erase check cannot pass on pixels that were black
// already. The rectangle's right and bottom edges are exclusive: it covers x 0 to 181 and y 0 to
// 128, the whole control as SetUp sizes it.
void Scribble(HWND Window) {
    HDC dc = GetDC(Window);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{0, 0, 182, 129};
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(Window, dc);
}

// Performs the erase message on the control with a device context of its own window and hands back
// the raw result, so a test can tell the -1 given under the overlay from other nonzero answers.
LRESULT Erase(TDSVideoWindowEx2& Window) {
    HWND h = Window.Handle();
    HDC dc = GetDC(h);
    LRESULT result = Window.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(h, dc);
    return result;
}

using WindowProc = WindowOnScreen;

TEST_F(WindowProc, EraseIsSwallowedOnlyWhileTheOverlayIsActive) {
    HWND h = window->Handle();
    Scribble(h);
    EXPECT_NE(Erase(*window), 0);
    EXPECT_EQ(SurfacePixel(h, 90, 60), RGB(0, 0, 0)) << "without an overlay the background is erased in Color";

    Open("av.mp4");
    PauseAndSettle();
    ASSERT_TRUE(window->OverlayActive());
    // Checked before the erase, so the key found afterwards is known to have been there already.
    ASSERT_EQ(SurfacePixel(h, 90, 60), kKey);
    EXPECT_EQ(Erase(*window), -1);
    EXPECT_EQ(SurfacePixel(h, 90, 60), kKey) << "the key is not erased";
}

TEST_F(WindowProc, ScreenSaverAndMonitorPowerAreRefusedWhenAsked) {
    window->SetNoScreenSaver(true);
    // The system uses the low four bits of a WM_SYSCOMMAND parameter itself, so 0xF140 | 0x2 =
    // 0xF142 must still count as the screen saver command.
    for (WPARAM command : {SC_SCREENSAVE, SC_MONITORPOWER, SC_SCREENSAVE | 0x2})
        EXPECT_EQ(window->Perform(WM_SYSCOMMAND, command, 0), 0) << std::hex << command;
    window->SetNoScreenSaver(false);
    EXPECT_EQ(window->Perform(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
}

// The -1 start values match no expected position or size, so a control that gives no IVideoWindow
// fails the comparisons.
struct Position {
    LONG left = -1, top = -1, width = -1, height = -1;
};

Position RendererPosition(TDSVideoWindowEx2& Window) {
    ComPtr<IVideoWindow> video;
    Window.QueryInterface(IVideoWindow::iid, video.PutVoid());
    Position p;
    if (video) video->GetWindowPosition(&p.left, &p.top, &p.width, &p.height);
    return p;
}

TEST_F(WindowProc, RendererWindowFollowsSizeChangesButMovesOnlyOnRefresh) {
    int resized = 0;
    // Counting starts after SetUp has sized the control, so its first SetBounds is not included.
    window->SetOnResize([&](TObject*) { ++resized; });
    window->RefreshVideoWindow();
    Position p = RendererPosition(*window);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.width, 182);

    // The corner stays at 10, 10 and only the size changes, from 182 × 129 to 200 × 150; the
    // renderer must follow without a RefreshVideoWindow call.
    window->SetBounds(10, 10, 200, 150);
    p = RendererPosition(*window);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 150);
    EXPECT_EQ(resized, 1) << "OnResize follows the renderer window";

    window->SetLeft(40);  // a pure move
    EXPECT_EQ(RendererPosition(*window).left, 10);
    EXPECT_EQ(resized, 1);
    window->RefreshVideoWindow();
    p = RendererPosition(*window);
    EXPECT_EQ(p.left, 40);
    EXPECT_EQ(p.top, 10);
}

TEST_F(WindowProc, ClockChangePutsTheRendererBeneathAndRereadsTheKey) {
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    ComPtr<IMixerPinConfig2> config = MixerPinConfig(FindOverlayMixer(*graph).Get());
    ASSERT_TRUE(config);
    COLORKEY key;
    key.KeyType = CK_RGB;
    // Equal low and high values make the key a single colour instead of a range.
    key.LowColorValue = key.HighColorValue = RGB(8, 0, 24);
    ASSERT_EQ(config->SetColorKey(&key), S_OK);

    int changed = 0;
    window->SetOnColorKeyChanged([&](TObject* Sender) {
        if (Sender == window) ++changed;  // (the mixer's own reports come from its callback)
    });
    window->GraphEvent(EC_CLOCK_CHANGED, 0, 0);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(window->ColorKey(), RGB(8, 0, 24));
    // GW_HWNDNEXT gives the next sibling down in the z-order, the window directly beneath the
    // control.
    HWND below = GetWindow(window->Handle(), GW_HWNDNEXT);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(GetClassName(below), "VideoRenderer");
}

TEST_F(WindowProc, AfterAMoveToAnotherHostTheRendererLiesBeneathTheControl) {
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    TForm other(nullptr);
    other.SetBounds(500, 60, 300, 200);
    other.Show();
    window->SetParent(&other);
    window->SetBounds(0, 0, 300, 200);
    window->RefreshVideoWindow();
    HWND below = GetWindow(window->Handle(), GW_HWNDNEXT);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(GetClassName(below), "VideoRenderer");
    EXPECT_EQ(GetParent(below), GetParent(window->Handle()));
    Position p = RendererPosition(*window);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 200);
    // The local form is destroyed when the test body ends, before TearDown stops the graph that is
    // still attached to the control.
    window->SetParent(form.get());  // back before `other` goes
    window->RefreshVideoWindow();
}

}  // namespace
}  // namespace vantaro::test
