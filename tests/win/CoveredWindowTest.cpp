// Windows that nothing shows keep no retained surface: a child wholly covered by a
// sibling above it, or a parent covered by its children, gets one only when part of
// it comes into view (and then shows its own painting) or when a DC draws into it.
#include "platform/win/painting/Gdi.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/painting/WindowSurface.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantaro {
namespace {

constexpr int kLeft = 40, kTop = 40, kWidth = 160, kHeight = 100;
constexpr COLORREF kCover = RGB(0, 0, 200), kPainted = RGB(0, 150, 0), kBack = RGB(90, 90, 90);

void Fill(HDC dc, RECT area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

bool HasSurface(HWND h) {
    WindowSurface* record = FindWindowSurface(h);
    return record && !record->surface.isNull();
}

bool ScreenShows(int x, int y, COLORREF colour) {
    return test::WaitUntil([&] { return test::ScreenPixel(x, y) == colour; });
}

// A top-level window with two children over all of it: `under`, which paints itself
// green in WM_PAINT, and `cover` above it in the default way (its background).
struct Stack {
    HWND top = nullptr, under = nullptr, cover = nullptr;

    explicit Stack(COLORREF underBackground = kBack) {
        top = CreateWindowEx(0, "CoverTest", "", WS_POPUP, kLeft, kTop, kWidth, kHeight, nullptr, DefWindowProc);
        under = CreateWindowEx(0, "CoverTest", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, top,
                               [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                   if (msg != WM_PAINT) return DefWindowProc(w, msg, wp, lp);
                                   PAINTSTRUCT ps;
                                   HDC dc = BeginPaint(w, &ps);
                                   if (GetWindowBackground(w) != CLR_NONE) Fill(dc, RECT{0, 0, kWidth, kHeight}, kPainted);
                                   EndPaint(w, &ps);
                                   return 0;
                               });
        SetWindowBackground(under, underBackground);
        cover = CreateWindowEx(0, "CoverTest", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, top, DefWindowProc);
        SetWindowBackground(cover, kCover);
        ShowWindow(top, SW_SHOW);
    }
    ~Stack() { DestroyWindow(top); }
};

TEST(CoveredWindow, KeepsNoSurfaceAndShowsItsPaintingWhenUncovered) {
    struct Case {
        const char* name;
        std::function<void(HWND cover)> uncover;
        POINT seen;  // client point of `under` that comes into view
    };
    const Case cases[] = {
        {"cover hidden", [](HWND c) { ShowWindow(c, SW_HIDE); }, {80, 50}},
        {"cover moved", [](HWND c) { SetWindowPos(c, nullptr, 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, {20, 50}},
        {"cover shrunk", [](HWND c) { SetWindowPos(c, nullptr, 0, 0, kWidth, 40, SWP_NOMOVE | SWP_NOZORDER); }, {80, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack s;
        ASSERT_TRUE(ScreenShows(kLeft + 80, kTop + 50, kCover));
        EXPECT_FALSE(HasSurface(s.under)) << "covered by a sibling";
        EXPECT_FALSE(HasSurface(s.top)) << "covered by its children";
        // Filled in part while covered: kept as a fill. Drawn into otherwise, then
        // resized: the surface it needed goes again.
        HDC dc = GetDC(s.under);
        Fill(dc, RECT{0, 0, 5, 5}, RGB(200, 0, 0));
        EXPECT_FALSE(HasSurface(s.under));
        SetPixel(dc, 7, 7, RGB(200, 0, 0));
        ReleaseDC(s.under, dc);
        EXPECT_TRUE(HasSurface(s.under));
        SetWindowPos(s.under, nullptr, 0, 0, kWidth, kHeight - 1, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(s.under, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        test::WaitUntil([] { return false; }, 100);
        EXPECT_FALSE(HasSurface(s.under));

        c.uncover(s.cover);
        EXPECT_TRUE(ScreenShows(kLeft + c.seen.x, kTop + c.seen.y, kPainted));
        EXPECT_TRUE(HasSurface(s.under));
        EXPECT_FALSE(HasSurface(s.top));
    }
}

TEST(CoveredWindow, DrawingThroughADCWorksWithoutASurfaceAndShowsWhenUncovered) {
    // No erase and a WM_PAINT that draws nothing: what GetDC drew is what shows.
    Stack s(CLR_NONE);
    ASSERT_TRUE(ScreenShows(kLeft + 80, kTop + 50, kCover));
    ASSERT_FALSE(HasSurface(s.under));
    HDC dc = GetDC(s.under);
    ASSERT_NE(dc, nullptr);
    Fill(dc, RECT{10, 10, 50, 50}, RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(200, 0, 0));
    ReleaseDC(s.under, dc);

    ShowWindow(s.cover, SW_HIDE);
    EXPECT_TRUE(ScreenShows(kLeft + 20, kTop + 20, RGB(200, 0, 0)));

    // A window shown and painted only by fills through GetDC keeps them as they are
    // and shows them; anything else it needs the picture for makes the surface from them.
    {
        HWND shown = CreateWindowEx(0, "CoverTest", "", WS_POPUP, 300, kTop, kWidth, kHeight, nullptr,
                                    [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                        if (msg == WM_ERASEBKGND) return 1;
                                        if (msg != WM_PAINT) return DefWindowProc(w, msg, wp, lp);
                                        ValidateRect(w, nullptr);
                                        HDC own = GetDC(w);
                                        for (int i = 0; i < 3; ++i) {  // the same picture each time
                                            Fill(own, RECT{0, 0, kWidth, 30}, kCover);
                                            Fill(own, RECT{0, 30, kWidth, kHeight}, kBack);
                                            Fill(own, RECT{20, 40, 60, 80}, kPainted);
                                        }
                                        ReleaseDC(w, own);
                                        return 0;
                                    });
        ShowWindow(shown, SW_SHOW);
        EXPECT_TRUE(ScreenShows(300 + 40, kTop + 60, kPainted));
        EXPECT_TRUE(ScreenShows(300 + 100, kTop + 10, kCover));
        EXPECT_TRUE(ScreenShows(300 + 100, kTop + 60, kBack));
        EXPECT_FALSE(HasSurface(shown));
        dc = GetDC(shown);
        EXPECT_EQ(GetPixel(dc, 40, 60), kPainted);
        EXPECT_EQ(GetPixel(dc, 10, 10), kCover);
        EXPECT_TRUE(HasSurface(shown));
        ReleaseDC(shown, dc);
        DestroyWindow(shown);
    }

    // A hidden window filled all over, then in part: both read back.
    HWND hidden = CreateWindowEx(0, "CoverTest", "", WS_POPUP, kLeft, kTop, kWidth, kHeight, nullptr, DefWindowProc);
    dc = GetDC(hidden);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, RGB(1, 2, 3));
    EXPECT_FALSE(HasSurface(hidden)) << "one colour all over needs no picture";
    EXPECT_EQ(GetPixel(dc, kWidth - 1, kHeight - 1), RGB(1, 2, 3));
    Fill(dc, RECT{0, 0, 10, 10}, RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(dc, 50, 50), RGB(1, 2, 3));
    ReleaseDC(hidden, dc);
    DestroyWindow(hidden);
}

}  // namespace
}  // namespace vantaro
