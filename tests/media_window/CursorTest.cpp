// Hiding the mouse cursor over the picture after AutoHideCursor milliseconds
// without mouse activity, and bringing it back on a move or click. With the
// overlay the control's own Cursor goes to crNone; without it the renderer
// window's cursor is hidden. The idle time is advanced through the tick count, so
// nothing here waits for it.
#include "WindowTestSupport.h"

#include "platform/vcl/Application.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/system/TickCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace vantaro::test {
namespace {

constexpr int kIdle = 60'000;

void RunIdle() {
    ASSERT_TRUE(Application->OnIdle());
    bool done = false;
    Application->OnIdle()(Application, done);
    EXPECT_TRUE(done) << "the handler lets the application wait for the next message";
}

void MoveTo(TDSVideoWindowEx2& Window, int X, int Y) { Window.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(X, Y)); }

LONG RendererCursorHidden(TDSVideoWindowEx2& Window) {
    ComPtr<IVideoWindow> video;
    Window.QueryInterface(IVideoWindow::iid, video.PutVoid());
    LONG hidden = 99;
    if (video) video->IsCursorHidden(&hidden);
    return hidden;
}

class CursorHiding : public WindowOnScreen {
protected:
    void SetUp() override {
        WindowOnScreen::SetUp();
        window->SetOnCursorShowHide([this](TObject* Sender, bool Visible) {
            EXPECT_EQ(Sender, window);
            shown.push_back(Visible);
        });
    }
    std::vector<bool> shown;  // OnCursorShowHide, in order
};

TEST_F(CursorHiding, OverlayPathUsesTheControlsCursor) {
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    window->SetCursor(crHandPoint);
    window->SetAutoHideCursor(kIdle);
    MoveTo(*window, 20, 20);  // activity now

    RunIdle();
    EXPECT_EQ(window->Cursor(), crHandPoint) << "not idle long enough";
    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_EQ(window->Cursor(), crNone);
    RunIdle();  // already hidden: no second announcement
    EXPECT_EQ(shown, std::vector<bool>{false});

    MoveTo(*window, 20, 20);  // the position already counted: no activity
    EXPECT_EQ(window->Cursor(), crNone);
    MoveTo(*window, 21, 20);
    EXPECT_EQ(window->Cursor(), crHandPoint);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));

    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_EQ(window->Cursor(), crNone);
    window->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(21, 20));
    EXPECT_EQ(window->Cursor(), crHandPoint) << "a click brings it back";
    window->Perform(WM_LBUTTONUP, 0, MAKELPARAM(21, 20));
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    RunIdle();
    EXPECT_EQ(window->Cursor(), crHandPoint) << "the click restarted the idle time";
}

TEST_F(CursorHiding, RendererPathHidesTheRendererWindowsCursor) {
    // No overlay: the graph is active, so the renderer exists, but nothing is built.
    ASSERT_FALSE(window->OverlayActive());
    window->SetAutoHideCursor(kIdle);
    MoveTo(*window, 30, 30);
    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_NE(RendererCursorHidden(*window), OAFALSE);
    EXPECT_EQ(window->Cursor(), crDefault) << "the control's own cursor is left alone";
    MoveTo(*window, 31, 30);
    EXPECT_EQ(RendererCursorHidden(*window), OAFALSE);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// The tick count is the time since the system started, so a delay shorter than
// that hides the cursor at the first idle moment, before any mouse activity.
TEST_F(CursorHiding, HidesBeforeAnyActivityOnceTheSystemHasRunLongerThanTheDelay) {
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const auto uptimeMs = static_cast<long long>(uptime * 1000);
    if (uptimeMs < 120'000) GTEST_SKIP() << "the system started too recently to tell";
    // Far longer than this test program has run, shorter than the system has.
    window->SetAutoHideCursor(static_cast<int>(std::min<long long>(uptimeMs - 30'000, 0x7FFFFFFF)));
    RunIdle();
    EXPECT_NE(RendererCursorHidden(*window), OAFALSE);
    EXPECT_EQ(shown, std::vector<bool>{false});
}

TEST_F(CursorHiding, NothingHappensWhenSwitchedOffOrWithoutARenderer) {
    window->SetAutoHideCursor(0);
    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_EQ(RendererCursorHidden(*window), OAFALSE);

    window->SetAutoHideCursor(1);
    graph->SetActive(false);  // the renderer goes
    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_TRUE(shown.empty());
}

TEST(CursorIdleHandler, OnlyTheLastControlMadeHearsIdleCallsAndNoneAfterItIsGone) {
    auto first = std::make_unique<TDSVideoWindowEx2>(nullptr);
    auto firstGraph = std::make_unique<TFilterGraph>(nullptr);
    first->SetFilterGraph(firstGraph.get());
    firstGraph->SetActive(true);
    first->SetAutoHideCursor(1);
    auto second = std::make_unique<TDSVideoWindowEx2>(nullptr);
    auto secondGraph = std::make_unique<TFilterGraph>(nullptr);
    second->SetFilterGraph(secondGraph.get());
    secondGraph->SetActive(true);
    second->SetAutoHideCursor(1);

    AdvanceTickCount(kIdle);
    RunIdle();
    EXPECT_NE(RendererCursorHidden(*second), OAFALSE);
    EXPECT_EQ(RendererCursorHidden(*first), OAFALSE);

    secondGraph.reset();
    second.reset();
    RunIdle();  // the handler of a control that is gone does nothing
    EXPECT_EQ(RendererCursorHidden(*first), OAFALSE);
    firstGraph.reset();
    first.reset();
}

}  // namespace
}  // namespace vantaro::test
