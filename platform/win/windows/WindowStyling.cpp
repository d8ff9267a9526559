/*
 * Turns Win32 style bits into Qt window flags and reads the live state back into style bits.
 * ApplyWindowStyles remembers the flags it last applied in the record, so that a repeated call
 * with the same parent and flags leaves the widget alone.
 */
#include "platform/win/windows/WindowStyling.h"

#include "platform/win/windows/WindowStyles.h"

namespace vantaro {

namespace {

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle, bool hasParent) {
    // WS_CHILD without a parent falls through and gives a top-level window.
    if ((style & WS_CHILD) && hasParent) return Qt::Widget;
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    // Frameless needs both an incomplete caption and no sizing border: WS_POPUPWINDOW has just one
    // of the two caption bits, so it loses its frame.
    if ((style & WS_CAPTION) != WS_CAPTION && !(style & WS_THICKFRAME)) flags |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

}  // namespace

void ApplyWindowStyles(WindowRecord& record, QWidget* parent) {
    QWidget* w = record.widget;
    if (!w) return;
    Qt::WindowFlags wanted = FlagsFor(record.style, record.exStyle, parent != nullptr);
    // Read before setParent, which hides the widget.
    bool shown = !w->isHidden();
    // Re-flagging hides and re-shows a window, so do it only for a real change.
    if (record.styled && w->parentWidget() == parent && record.appliedFlags == wanted) return;
    record.styled = true;
    record.appliedFlags = wanted;
    QPoint position = w->pos();
    w->setParent(parent, wanted);  // hides the widget
    w->move(position);
    if (shown) {
        // Showing the window again must not take the activation from another one.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

DWORD CurrentStyle(const WindowRecord& record) {
    // The stored visible and disabled bits may be out of date, so the widget decides; without a
    // widget they are put back below.
    DWORD style = record.style & ~(WS_VISIBLE | WS_DISABLED);
    if (record.widget) {
        if (!record.widget->isHidden()) style |= WS_VISIBLE;
        if (!record.widget->isEnabled()) style |= WS_DISABLED;
    } else {
        style |= record.style & (WS_VISIBLE | WS_DISABLED);
    }
    return style;
}

}  // namespace vantaro
