/*
 * Tracks which parts of a window wait for painting and serves the handler's side of the paint
 * cycle. InvalidateRect adds to a host window's invalid region, ValidateRect and EndPaint take
 * from it, and UpdateWindow turns it into a repaint at once. BeginPaint gives a context clipped to
 * the waiting area, which EndPaint frees, so the two must be paired. For windows that are not
 * hosts the region is not used, and Qt's own update and repaint do the work.
 */
#include "platform/win/painting/Painting.h"

#include "platform/win/painting/DirectPaint.h"
#include "platform/win/painting/GdiTable.h"
#include "platform/win/painting/WindowSurface.h"

#include <QWidget>

namespace vantaro {

namespace {

// Cuts the rectangle to the client area: left -10, top 0, right 50, bottom 20 in a 40×40 client at
// the origin gives (0,0) 40×20.
QRegion AreaOf(const WindowSurface& record, const RECT* rect) {
    const QRect all = record.ClientArea();
    if (!rect) return all;
    return QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top).intersected(all);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return FALSE;
    if (record->IsHost())
        record->Invalidate(AreaOf(*record, rect), erase != FALSE);
    else if (record->record.widget)
        record->record.widget->update();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return FALSE;
    if (record->IsHost()) record->invalid -= AreaOf(*record, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record || !record->IsHost()) return FALSE;
    QRect bounds = record->invalid.boundingRect();
    // A RECT's right and bottom lie just outside the area, while QRect::right() is the last column
    // inside. Left 10 and width 5 must give 15, not 14.
    if (rect) *rect = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    if (erase && !record->invalid.isEmpty()) record->eraseQueued = true;
    return record->invalid.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record || !record->record.widget) return FALSE;
    if (record->IsHost() && record->invalid.isEmpty()) return TRUE;
    if (record->record.widget->isVisible()) {
        // The area is noted first because repaint() paints before it returns.
        if (PaintsDirectly(*record->record.widget)) record->repaintAsked += record->record.widget->rect();
        record->record.widget->repaint();
    }
    return TRUE;
}

BOOL RefreshSurface(HWND hwnd) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record || !record->record.widget) return FALSE;
    record->Repaint(record->record.widget->rect());
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record || !record->IsHost() || !ps) return nullptr;
    // Inside a paint the area is the one set for it; otherwise it is whatever is invalid now,
    // possibly nothing.
    QRegion area = record->inPaint ? record->paintArea : record->invalid;
    HDC dc = GdiTable::Instance().NewWindowDC(hwnd, &area);
    QRect bounds = area.boundingRect();
    ps->hdc = dc;
    ps->fErase = record->inPaint && !record->erasedThisPaint ? TRUE : FALSE;
    ps->rcPaint = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // Freed before the window is looked up, so the context goes even if the handler destroyed its
    // window.
    GdiTable::Instance().DeleteDC(ps->hdc);
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return FALSE;
    // During a paint, parts invalidated outside its area stay waiting.
    record->invalid -= record->inPaint ? record->paintArea : record->invalid;
    return TRUE;
}

BOOL SetWindowBackground(HWND hwnd, COLORREF colour) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return FALSE;
    // CLR_NONE is kept whole, as the mask would turn it into white.
    record->background = colour == CLR_NONE ? CLR_NONE : (colour & 0x00FFFFFF);
    return TRUE;
}

COLORREF GetWindowBackground(HWND hwnd) {
    WindowSurface* record = FindWindowSurface(hwnd);
    return record ? record->background : CLR_NONE;
}

}  // namespace vantaro
