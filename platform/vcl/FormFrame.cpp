/*
 * Paints a window frame in system colours and runs the caption strip that lies on top of it.
 * PaintOwnFrame fills the frame's own DC, while FormCaptionBar holds a child window that draws the
 * bar colour again with the text over it. Both work out the bar from a side and a top size, so a
 * caller must give the two the same values or the child will not cover the painted bar. Place and
 * SetText only invalidate; the text appears when WM_PAINT reaches Paint.
 */
#include "FormFrame.h"

#include "platform/win/painting/Gdi.h"
#include "platform/win/painting/GdiPainter.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace vantaro {

namespace {

void Fill(HDC dc, int left, int top, int right, int bottom, int colourIndex) {
    const RECT area{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(GetSysColor(colourIndex));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

QColor SysQColor(int index) {
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

void PaintOwnFrame(HWND frame, int width, int height, int side, int top) {
    HDC dc = GetDC(frame);
    if (!dc) return;
    // The face is the window's background; the outline and the bar are fills that do
    // not overlap, so painting the same frame again changes nothing and asks for no
    // further repaint.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The window's background colour doubles as the record that the face was filled, so the full
    // fill runs only when that colour differs from the system's.
    if (GetWindowBackground(frame) != face) {
        SetWindowBackground(frame, face);
        Fill(dc, 0, 0, width, height, COLOR_BTNFACE);
    }
    // Right and bottom are exclusive. With width 300, side 4 and top 30 this covers x 4 to 295 and
    // y 4 to 28, the 292 by 25 area that Place computes for the child.
    Fill(dc, side, side, width - side, top - 1, COLOR_ACTIVECAPTION);
    Fill(dc, 0, 0, width, 1, COLOR_3DDKSHADOW);
    Fill(dc, 0, height - 1, width, height, COLOR_3DDKSHADOW);
    // The side columns skip the first and last row, which already hold the corners.
    Fill(dc, 0, 1, 1, height - 1, COLOR_3DDKSHADOW);
    Fill(dc, width - 1, 1, width, height - 1, COLOR_3DDKSHADOW);
    ReleaseDC(frame, dc);
}

FormCaptionBar::FormCaptionBar(HWND frame) {
    FWindow = CreateWindowEx(0, "TFormCaption", "", WS_CHILD, 0, 0, 0, 0, frame,
                             [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return WndProc(hw, m, wp, lp); });
    if (QWidget* widget = FWindow ? WidgetFromHandle(FWindow) : nullptr)
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

FormCaptionBar::~FormCaptionBar() {
    // The member is cleared before the window is destroyed, so the WM_DESTROY this causes no
    // longer matches FWindow.
    HWND window = FWindow;
    FWindow = nullptr;
    if (window) DestroyWindow(window);
}

void FormCaptionBar::Place(int width, int side, int top, bool shown) {
    if (!FWindow) return;
    const int w = width - 2 * side, h = top - side - 1;
    if (!shown || w <= 0 || h <= 0) {
        ShowWindow(FWindow, SW_HIDE);
        return;
    }
    SetWindowPos(FWindow, nullptr, side, side, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(FWindow, nullptr, FALSE);
    ShowWindow(FWindow, SW_SHOWNA);
}

void FormCaptionBar::SetText(const std::string& text) {
    if (text == FText) return;
    FText = text;
    if (FWindow) InvalidateRect(FWindow, nullptr, FALSE);
}

LRESULT FormCaptionBar::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole bar
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DESTROY:
            // Reached when the window is destroyed from outside, as with its parent. Clearing the
            // handle turns Place and SetText into no-ops for the window and keeps the destructor
            // from destroying it twice.
            if (Wnd == FWindow) FWindow = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void FormCaptionBar::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FWindow, &ps);
    RECT client{};
    GetClientRect(FWindow, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    PaintOnDC(dc, [&](QPainter& p) {
        p.fillRect(0, 0, w, h, SysQColor(COLOR_ACTIVECAPTION));
        p.setPen(SysQColor(COLOR_CAPTIONTEXT));
        p.drawText(QRect(6, 0, w - 12, h), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(FText));
    });
    EndPaint(FWindow, &ps);
}

}  // namespace vantaro
