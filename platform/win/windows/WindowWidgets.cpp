/*
 * Ties existing Qt widgets to window handles and releases them again. AttachWidget builds a record
 * and passes it to AdoptWidget, and DetachWidget leaves the retiring to RetireWindowTree. The two
 * lookups translate between a handle and its widget.
 */
#include "platform/win/windows/WindowWidgets.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/windows/WindowLifecycle.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/handles/WindowTable.h"

#include <QWidget>

namespace vantaro {

HWND AttachWidget(QWidget* widget, const std::string& className, WNDPROC proc) {
    if (!widget || !IsGuiThread() || HandleFromWidget(widget)) return nullptr;
    auto record = std::make_unique<WindowRecord>(WindowKind::Attached, className,
                                                 widget->windowTitle().toStdString(), std::move(proc));
    // WS_VISIBLE is not stored here, because CurrentStyle reads it from the widget.
    record->style = widget->isWindow() ? WS_OVERLAPPEDWINDOW : (WS_CHILD | WS_CLIPSIBLINGS);
    record->widget = widget;
    // Without tracking, Qt reports mouse moves only while a button is held down.
    widget->setMouseTracking(true);
    return AdoptWidget(std::move(record));
}

QWidget* DetachWidget(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    // Windows of another kind are refused, so their widget is not handed out.
    if (!record || record->kind != WindowKind::Attached) return nullptr;
    return RetireWindowTree(hwnd);
}

QWidget* WidgetFromHandle(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? record->widget.data() : nullptr;
}

HWND HandleFromWidget(const QWidget* widget) {
    HWND hwnd = HandleFromWidgetProperty(widget);
    // The handle stored on the widget counts only while the table still knows it.
    return hwnd && WindowTable::Instance().Contains(hwnd) ? hwnd : nullptr;
}

}  // namespace vantaro
