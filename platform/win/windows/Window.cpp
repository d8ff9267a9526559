/*
 * Pairs each window handle with a record in the window table and, except for message-only windows,
 * a Qt widget. Creation has a fixed order: the record and widget get their handle, then styles,
 * title and geometry are applied, then the procedure sees WM_CREATE, and only then may the window
 * be shown. Destruction retires the handles first and leaves the widget for Qt to delete later.
 */
#include "platform/win/windows/Window.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/windows/HostWidget.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/WindowLifecycle.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowStyling.h"
#include "platform/win/handles/WindowTable.h"

namespace vantaro {

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& caption, DWORD style,
                    int x, int y, int width, int height, HWND parent, WNDPROC proc) {
    EnsureGui();
    if (!IsGuiThread()) return nullptr;
    QWidget* parentWidget = nullptr;
    if (parent) {
        WindowRecord* parentRecord = FindWindowRecord(parent);
        if (!parentRecord || !parentRecord->widget) return nullptr;
        parentWidget = parentRecord->widget;
    } else if (style & WS_CHILD) {
        return nullptr;
    }

    auto record = std::make_unique<WindowRecord>(WindowKind::Host, className, caption, std::move(proc));
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    // Made without a Qt parent; the parent goes to ApplyWindowStyles below, together with the
    // styles.
    auto* widget = new HostWidget(nullptr);
    record->widget = widget;
    // The table takes over the record in the next step, so the rest of this function reaches it
    // through this plain pointer.
    WindowRecord* r = record.get();
    HWND hwnd = AdoptWidget(std::move(record));

    ApplyWindowStyles(*r, parentWidget);
    if (!(style & WS_CHILD) || !parentWidget) widget->setWindowTitle(QString::fromStdString(caption));
    widget->setGeometry(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (style & WS_DISABLED) widget->setEnabled(false);

    // The fields run height, width, y, x. The strings are borrowed from the caller, so the
    // procedure may use them only while it handles WM_CREATE.
    CREATESTRUCT cs{parent, height, width, y, x, static_cast<LONG>(style), caption.c_str(), className.c_str(), exStyle};
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed its own window during WM_CREATE without returning -1, hence
    // the check here and again after show().
    if ((style & WS_VISIBLE) && IsWindow(hwnd)) widget->show();
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->destroying || record->kind == WindowKind::Desktop) return FALSE;
    // Retiring comes before hide(), because it removes the event filter: the procedure hears
    // nothing after WM_DESTROY.
    QWidget* widget = RetireWindowTree(hwnd);
    if (widget) {
        widget->hide();
        widget->deleteLater();  // the window may be destroyed from inside its own events
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return WindowTable::Instance().Contains(hwnd) ? TRUE : FALSE; }

HWND AllocateHWnd(WNDPROC proc) {
    EnsureGui();
    if (!IsGuiThread()) return nullptr;
    return AdoptWidget(std::make_unique<WindowRecord>(WindowKind::MessageOnly, "VantaroMessageWindow", "", std::move(proc)));
}

void DeallocateHWnd(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    // Handles of other kinds are left alone. A message-only window has no widget, so the result
    // needs no handling.
    if (record && record->kind == WindowKind::MessageOnly) RetireWindowTree(hwnd);
}

HWND GetDesktopWindow() { return WindowTable::Instance().Desktop(); }

}  // namespace vantaro
