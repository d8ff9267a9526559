// Two monitors, the second at (640, 0): the monitor list, the lookup of a
// window's monitor, and full screen on the second monitor with the mouse
// reported in screen coordinates. Run under tests/support/with_xephyr.sh.
#include "media/Vantaro.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Mouse.h"
#include "platform/vcl/Screen.h"
#include "platform/win/handles/Messages.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro::test {
namespace {

TEST(TwoMonitors, AreListedWithTheirRealOrigins) {
    ASSERT_EQ(Screen->MonitorCount(), 2);
    TMonitor* first = Screen->Monitors(0);
    TMonitor* second = Screen->Monitors(1);
    EXPECT_TRUE(first->Primary());
    EXPECT_FALSE(second->Primary());
    EXPECT_EQ(first->Left(), 0);
    EXPECT_EQ(first->Width(), 640);
    EXPECT_EQ(second->Left(), 640);
    EXPECT_EQ(second->Top(), 0);
    EXPECT_EQ(second->Width(), 640);
    EXPECT_EQ(second->Height(), 480);
}

TEST(TwoMonitors, AWindowsMonitorIsTheOneItLiesOn) {
    TForm form(nullptr);
    form.SetBounds(700, 100, 200, 150);
    form.Show();
    ASSERT_TRUE(WaitPainted(form.Handle()));
    EXPECT_EQ(Screen->MonitorFromWindow(form.FrameHandle()), Screen->Monitors(1));
    EXPECT_EQ(MonitorFromWindow(form.FrameHandle(), MONITOR_DEFAULTTONEAREST), Screen->Monitors(1)->Handle());
    form.SetBounds(2000, 100, 200, 150);  // off every monitor: the nearest one
    Settle(50);
    EXPECT_EQ(MonitorFromWindow(form.FrameHandle(), MONITOR_DEFAULTTONEAREST), Screen->Monitors(1)->Handle());
    EXPECT_EQ(MonitorFromWindow(form.FrameHandle(), MONITOR_DEFAULTTONULL), nullptr);
}

class FullScreenOnTwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(700, 100, 300, 250);  // on the second monitor
        window = new TDSVideoWindowEx2(form.get());
        window->SetParent(form.get());
        window->SetBounds(10, 10, 182, 129);
        form->Show();
        ASSERT_TRUE(WaitPainted(window->Handle()));
    }
    std::unique_ptr<TForm> form;
    TDSVideoWindowEx2* window = nullptr;
};

TEST_F(FullScreenOnTwoMonitors, NearestMonitorNullMonitorAndTheMouse) {
    window->StartFullScreen();  // the monitor the control lies on
    TForm* host = window->FullScreenForm();
    EXPECT_EQ(host->Left(), 640);
    EXPECT_EQ(host->Width(), 640);
    EXPECT_EQ(host->Height(), 480);
    Settle(100);
    const TPoint client = window->ClientToScreen(Point(10, 10));
    EXPECT_EQ(client.x, 640 + 10 + 10);
    EXPECT_EQ(client.y, 10 + 10);

    // A click at client (10, 10) reaches OnMouseDown in screen coordinates.
    std::vector<TPoint> downs;
    window->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int X, int Y) { downs.push_back(Point(X, Y)); });
    Mouse->SetCursorPos(client);
    ASSERT_TRUE(WaitUntil([&] { return Mouse->CursorPos().x == client.x; }, 2000));
    window->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].x, client.x);
    EXPECT_EQ(downs[0].y, client.y);

    window->NormalPlayback();
    window->StartFullScreen(nullptr);  // no monitor: the primary one
    EXPECT_EQ(host->Left(), 0);
    EXPECT_EQ(host->Width(), 640);
    window->NormalPlayback();
    window->StartFullScreen(Screen->Monitors(1));
    EXPECT_EQ(host->Left(), 640);
    window->StartDesktopPlayBack(Screen->Monitors(1));  // the desktop of the second monitor
    EXPECT_EQ(host->Left(), 640);
    EXPECT_EQ(host->Width(), 640);
    EXPECT_FALSE(host->Visible());
    window->NormalPlayback();
    EXPECT_EQ(window->Parent(), form.get());
}

}  // namespace
}  // namespace vantaro::test
