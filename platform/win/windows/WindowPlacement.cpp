/*
 * Translates show, move, size and stacking requests into Qt calls, and Qt geometry back into
 * rectangles with exclusive right and bottom edges. SetWindowPos is the central path: it checks
 * the sibling, then sizes, moves, restacks, shows or hides, and last reports with
 * WM_WINDOWPOSCHANGED; MoveWindow is a thin layer over it. Outer sizes count the window manager's
 * frame while Qt's widget sizes do not, so the frame is subtracted on the way in and included on
 * the way out. The desktop has no widget here and is answered from the screen geometry.
 */
#include "platform/win/windows/WindowPlacement.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/windows/WindowSiblings.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowStyling.h"
#include "platform/win/handles/WindowTable.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vantaro {

namespace {

// Null for a stale handle, for a window without a widget, and for one already being destroyed, so
// callers need a single test.
QWidget* WidgetOf(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record && !record->destroying ? record->widget.data() : nullptr;
}

void ShowWithoutActivating(QWidget* w) {
    // The attribute is put back after the show, so a later plain show() activates or not just as
    // it would have before.
    bool old = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, old);
}

// What the window manager adds around a top-level window's client area.
QSize FrameExtra(const QWidget* w) {
    if (!w->isWindow()) return {0, 0};
    // An outer frame of 810 by 640 around a client area of 800 by 600 gives 10 by 40. The clamp
    // below keeps the result from going negative.
    QSize extra = w->frameGeometry().size() - w->size();
    return {std::max(0, extra.width()), std::max(0, extra.height())};
}

// Gives false only when `insertAfter` has no usable widget or is the window itself.
bool Restack(WindowRecord& record, HWND insertAfter) {
    QWidget* w = record.widget;
    if (insertAfter == HWND_TOP) {
        w->raise();
    } else if (insertAfter == HWND_BOTTOM) {
        w->lower();
    } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        // The topmost order has no meaning for a child window; it is accepted and changes nothing.
        if (!w->isWindow()) return true;
        if (insertAfter == HWND_TOPMOST)
            record.exStyle |= WS_EX_TOPMOST;
        else
            record.exStyle &= ~WS_EX_TOPMOST;
        ApplyWindowStyles(record, w->parentWidget());
        w->raise();
    } else {
        QWidget* above = WidgetOf(insertAfter);
        if (!above || above == w) return false;
        if (w->isWindow()) {
            // Top-level windows: the pair goes to the top in the asked order.
            w->raise();
            // Raised second, so it ends on top with the window directly below it.
            above->raise();
        } else {
            // Qt's stackUnder needs both widgets to have the same parent; the sibling check in
            // SetWindowPos comes before this.
            w->stackUnder(above);
        }
    }
    return true;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return FALSE;
    // The window's own state: a shown child inside a hidden parent counts as visible here, while
    // IsWindowVisible gives FALSE for it.
    BOOL wasVisible = w->isHidden() ? FALSE : TRUE;
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        // What a hidden top-level window uncovers of the desktop's video is drawn
        // again at once, rather than after the server's exposure comes back.
        if (wasVisible && w->isWindow()) {
            const QRect g = w->frameGeometry();
            // QRect's right and bottom are the last pixels inside, while RECT's lie one past them:
            // left 100 and width 50 give right() 149, so the RECT needs 150.
            OverlayCompositor::Instance().RepaintScreenArea(RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
        }
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWMINNOACTIVE:
        ShowWithoutActivating(w);
        break;
    case SW_MAXIMIZE:
        // Maximizing, minimizing and restoring apply to top-level windows; a child is simply
        // shown.
        w->isWindow() ? w->showMaximized() : w->show();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        w->isWindow() ? w->showMinimized() : w->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->isWindow() ? w->showNormal() : w->show();
        break;
    // SW_SHOW and values not listed above end here.
    default:
        w->show();
        break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isVisible() ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget || record->destroying) return FALSE;
    QWidget* w = record->widget;
    bool special = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                   insertAfter == HWND_NOTOPMOST;
    // Checked before anything is touched, so a wrong `insertAfter` leaves size and position as
    // they were.
    if (!(flags & SWP_NOZORDER) && !special) {
        std::vector<HWND> siblings = SiblingWindows(hwnd);
        if (std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) return FALSE;
    }
    if (!(flags & SWP_NOSIZE)) {
        QSize extra = FrameExtra(w);
        // cx and cy are outer sizes, but resize() takes the client size: cx 810 with a frame 10
        // wide resizes the widget to 800. A request smaller than the frame gives 0.
        w->resize(std::max(0, cx - extra.width()), std::max(0, cy - extra.height()));
    }
    // For a top-level window Qt's move() places the corner of the frame, the same corner
    // GetWindowRect reports.
    if (!(flags & SWP_NOMOVE)) w->move(x, y);
    if (!(flags & SWP_NOZORDER) && !Restack(*record, insertAfter)) return FALSE;
    if (flags & SWP_SHOWWINDOW) (flags & SWP_NOACTIVATE) ? ShowWithoutActivating(w) : w->show();
    // Comes after the show, so with both flags set the window ends hidden.
    if (flags & SWP_HIDEWINDOW) w->hide();
    if (!FindWindowRecord(hwnd)) return TRUE;  // destroyed by one of its own messages
    // Carries the values as asked for, not the geometry that resulted; fields that the flags
    // switch off still hold what the caller passed.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW);
    // SWP_NOZORDER skips both the sibling check and the restacking, so the null `insertAfter` is
    // never looked at.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !rect) return FALSE;
    QRect r;
    if (record->kind == WindowKind::Desktop) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Spans all screens of the virtual desktop, so left and top need not be 0. Without a
        // screen the rectangle is empty.
        r = screen ? screen->virtualGeometry() : QRect();
    } else if (QWidget* w = record->widget) {
        // A child has no frame, so its rectangle is its own size placed at its origin on the
        // screen.
        r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    } else {
        return FALSE;
    }
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !rect) return FALSE;
    if (record->kind == WindowKind::Desktop) {
        // The screen rectangle is shifted to start at 0: one from -1920 to 1920 gives a client
        // width of 3840.
        RECT screen{};
        GetWindowRect(hwnd, &screen);
        *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
        return TRUE;
    }
    if (!record->widget) return FALSE;
    *rect = RECT{0, 0, record->widget->width(), record->widget->height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !point) return FALSE;
    // The desktop's points count as screen points already, so the point stays as it is.
    if (record->kind == WindowKind::Desktop) return TRUE;
    if (!record->widget) return FALSE;
    QPoint p = record->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !point) return FALSE;
    if (record->kind == WindowKind::Desktop) return TRUE;
    if (!record->widget) return FALSE;
    QPoint p = record->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
    // The widget found may be an inner one without a handle; the nearest ancestor with a handle
    // stands for it.
    for (; w; w = w->parentWidget())
        if (HWND h = HandleFromWidget(w)) return h;
    return WindowTable::Instance().Desktop();
}

}  // namespace vantaro
