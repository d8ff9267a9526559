// Painting: DC drawing outside a paint message shows on screen; the paint cycle erases
// and paints the invalid area; the off-screen compose-then-copy pattern works.
#include "platform/win/painting/Gdi.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowStyles.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Draws into windows through device contexts and reads single screen pixels back to see what
// arrived. Fill does the drawing, ScreenShows waits for one pixel to take its colour, and once
// that wait succeeds the neighbouring pixels are read directly. Each window is a WS_POPUP without
// a frame placed at kLeft, kTop, so a client point becomes a screen point by adding those two
// offsets.
constexpr int kLeft = 40, kTop = 40, kWidth = 160, kHeight = 100;

// The brush lives only for this call, so callers hold no GDI object of their own.
void Fill(HDC dc, RECT area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// Polls instead of reading once, because drawing can reach the screen some time after the call
// that made it.
bool ScreenShows(int x, int y, COLORREF colour) {
    return test::WaitUntil([&] { return test::ScreenPixel(x, y) == colour; });
}

TEST(Painting, GetDCDrawingOutsideAPaintMessageShowsOnScreen) {
    int paints = 0;
    HWND h = CreateWindowEx(0, "PaintTest", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                            [&](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                if (msg == WM_PAINT) ++paints;
                                return DefWindowProc(w, msg, wp, lp);
                            });
    SetWindowBackground(h, RGB(10, 20, 30));
    InvalidateRect(h, nullptr, TRUE);
    ASSERT_TRUE(ScreenShows(kLeft + 5, kTop + 5, RGB(10, 20, 30)));
    // Counted only once the background is on screen, so paints caused by creation and
    // InvalidateRect are not blamed on the GetDC drawing below.
    int paintsBefore = paints;

    HDC dc = GetDC(h);
    Fill(dc, RECT{20, 10, 60, 50}, RGB(200, 100, 50));
    ReleaseDC(h, dc);

    EXPECT_TRUE(ScreenShows(kLeft + 20, kTop + 10, RGB(200, 100, 50)));
    // The last pixel inside: the rectangle runs from (20, 10) up to but not including (60, 50), so
    // (59, 49) is filled and (60, 50) is not.
    EXPECT_EQ(test::ScreenPixel(kLeft + 59, kTop + 49), RGB(200, 100, 50));
    EXPECT_EQ(test::ScreenPixel(kLeft + 60, kTop + 50), RGB(10, 20, 30));  // right and bottom edges excluded
    EXPECT_EQ(test::ScreenPixel(kLeft + 19, kTop + 9), RGB(10, 20, 30));
    EXPECT_EQ(paints, paintsBefore);  // no WM_PAINT needed
    DestroyWindow(h);
}

TEST(Painting, InvalidationErasesThenPaintsOnlyTheUpdateArea) {
    RECT painted{};
    // Starts as TRUE so the later EXPECT_FALSE passes only if a paint has written it.
    BOOL eraseLeft = TRUE;
    HWND h = CreateWindowEx(0, "PaintTest", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                            [&](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                if (msg != WM_PAINT) return DefWindowProc(w, msg, wp, lp);
                                PAINTSTRUCT ps;
                                HDC dc = BeginPaint(w, &ps);
                                painted = ps.rcPaint;
                                eraseLeft = ps.fErase;
                                Fill(dc, RECT{0, 0, kWidth, kHeight}, RGB(0, 128, 0));  // clipped to rcPaint
                                EndPaint(w, &ps);
                                return 0;
                            });
    ASSERT_TRUE(ScreenShows(kLeft + 1, kTop + 1, RGB(0, 128, 0)));

    HDC dc = GetDC(h);
    // A white coat over the whole window: a pixel still white later was not repainted.
    Fill(dc, RECT{0, 0, kWidth, kHeight}, RGB(255, 255, 255));
    ReleaseDC(h, dc);
    ASSERT_TRUE(ScreenShows(kLeft + 1, kTop + 1, RGB(255, 255, 255)));

    RECT part{10, 10, 30, 30};
    InvalidateRect(h, &part, TRUE);
    // Paints before returning, so painted and eraseLeft can be checked at once without waiting.
    UpdateWindow(h);
    EXPECT_EQ(painted, part);
    EXPECT_FALSE(eraseLeft);  // the default erase handled it
    EXPECT_TRUE(ScreenShows(kLeft + 10, kTop + 10, RGB(0, 128, 0)));
    // The handler filled the whole client area, yet this corner just outside part stays white
    // because of the clipping.
    EXPECT_EQ(test::ScreenPixel(kLeft + 30, kTop + 30), RGB(255, 255, 255));
    DestroyWindow(h);
}

TEST(Painting, OffScreenComposeThenOneCopy) {
    HWND h = CreateWindowEx(0, "PaintTest", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr);
    ASSERT_TRUE(test::WaitPainted(h));
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    // The previous object is kept because it has to go back before the bitmap can be deleted.
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_NE(old, nullptr);
    Fill(memory, RECT{0, 0, kWidth, kHeight}, RGB(0, 0, 0));
    // Leaves black strips five pixels wide: columns 0 to 4 on the left and 155 to 159 on the
    // right, checked on screen at 4 and 155.
    Fill(memory, RECT{5, 0, 155, 100}, RGB(16, 0, 16));
    EXPECT_EQ(GetPixel(memory, 5, 0), RGB(16, 0, 16));
    EXPECT_FALSE(DeleteObject(bitmap));  // still selected

    HDC window = GetDC(h);
    EXPECT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, 0x00EE0086));  // only plain copies
    ReleaseDC(h, window);
    // Order matters: the bitmap is deselected first, since DeleteObject refuses it while it is
    // selected.
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));

    EXPECT_TRUE(ScreenShows(kLeft + 5, kTop + 50, RGB(16, 0, 16)));
    EXPECT_EQ(test::ScreenPixel(kLeft + 4, kTop + 50), RGB(0, 0, 0));
    EXPECT_EQ(test::ScreenPixel(kLeft + 155, kTop + 50), RGB(0, 0, 0));
    DestroyWindow(h);
}

}  // namespace
}  // namespace vantaro
