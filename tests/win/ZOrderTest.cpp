// Restacking siblings with SetWindowPos, checked by the sibling order and on screen.
#include "platform/win/painting/Gdi.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

// Screen position of the host. The sampled pixel at (kLeft + 30, kTop + 30) lies inside the
// siblings, which cover 10 to 70 across and 10 to 50 down from this corner.
constexpr int kLeft = 420, kTop = 40;

// Three siblings share one rectangle and differ only in colour, so a single screen pixel tells
// which of them is on top.
class ZOrder : public testing::Test {
protected:
    void SetUp() override {
        host = CreateWindowEx(0, "ZHost", "z", WS_POPUP | WS_VISIBLE, kLeft, kTop, 120, 90, nullptr, nullptr);
        // Made in this order, so c is on top.
        a = Sibling(RGB(255, 0, 0));
        b = Sibling(RGB(0, 255, 0));
        c = Sibling(RGB(0, 0, 255));
    }
    void TearDown() override { DestroyWindow(host); }

    // The colour is drawn once, straight into the window's DC, and only after the wait, so that
    // earlier painting is not left to cover it. WS_CLIPSIBLINGS keeps a lower sibling's drawing
    // out of the area of those above it.
    HWND Sibling(COLORREF colour) {
        HWND h = CreateWindowEx(0, "ZChild", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 60, 40, host, nullptr);
        test::WaitPainted(h);
        HDC dc = GetDC(h);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 60, 40};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(h, dc);
        return h;
    }

    // GW_CHILD gives the topmost child and GW_HWNDNEXT the next one below, so the front of the
    // vector is the top of the stack.
    std::vector<HWND> Order() const {
        std::vector<HWND> order;
        for (HWND h = GetWindow(host, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
        return order;
    }

    COLORREF Shown() const {
        test::Settle(50);
        return test::ScreenPixel(kLeft + 30, kTop + 30);
    }

    HWND host{}, a{}, b{}, c{};
};

TEST_F(ZOrder, InsertAfterPutsTheWindowDirectlyBelowThatSibling) {
    ASSERT_TRUE(test::WaitUntil([&] { return test::ScreenPixel(kLeft + 30, kTop + 30) == RGB(0, 0, 255); }));
    EXPECT_EQ(Order(), (std::vector<HWND>{c, b, a}));

    // What the video control does with its renderer window: below the control, shown,
    // neither moved nor sized nor activated.
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS;
    // c leaves the top and goes directly below a: c, b, a becomes b, a, c, and green b shows. The
    // zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, flags));
    EXPECT_EQ(Order(), (std::vector<HWND>{b, a, c}));
    EXPECT_EQ(Shown(), RGB(0, 255, 0));
    RECT r{};
    GetWindowRect(c, &r);
    EXPECT_EQ(r, (RECT{kLeft + 10, kTop + 10, kLeft + 70, kTop + 50}));

    // Starting from b, a, c, putting b below a uncovers red a.
    ASSERT_TRUE(SetWindowPos(b, a, 0, 0, 0, 0, flags));
    EXPECT_EQ(Order(), (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(Shown(), RGB(255, 0, 0));
}

TEST_F(ZOrder, TopBottomAndBadInsertAfter) {
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(Order(), (std::vector<HWND>{a, c, b}));
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(Order(), (std::vector<HWND>{c, b, a}));

    // Not a sibling: refused, nothing changes.
    EXPECT_FALSE(SetWindowPos(a, host, 5, 5, 0, 0, SWP_NOSIZE));
    EXPECT_EQ(Order(), (std::vector<HWND>{c, b, a}));
    RECT r{};
    GetWindowRect(a, &r);
    // Without SWP_NOMOVE, an accepted call would have put the left edge at kLeft + 5.
    EXPECT_EQ(r.left, kLeft + 10);
    // SWP_NOZORDER ignores the insert-after handle.
    EXPECT_TRUE(SetWindowPos(a, host, 0, 0, 30, 20, SWP_NOZORDER | SWP_NOMOVE));
    // The refused call left the corner at 10, 10, so a size of 30 by 20 ends at 40, 30.
    GetWindowRect(a, &r);
    EXPECT_EQ(r, (RECT{kLeft + 10, kTop + 10, kLeft + 40, kTop + 30}));
}

}  // namespace
}  // namespace vantaro
