// The bridge between handles and Qt widgets, for the component framework: standard
// Qt controls (buttons, sliders, tool bars, panels) get handles through AttachWidget,
// and code that needs the widget behind a handle asks WidgetFromHandle.
#pragma once

#include "platform/win/windows/WindowProc.h"
#include "platform/com/Types.h"

#include <string>

class QWidget;

namespace vantaro {

// Gives an existing widget a handle. The window takes ownership of the widget:
// DestroyWindow (or destroying its parent window) deletes it. The widget's Qt events
// reach `proc` as messages after Qt has handled them (WM_SIZE, WM_MOVE, mouse, keys,
// focus, WM_SHOWWINDOW; closing a top-level one becomes WM_CLOSE); the widget paints
// itself and has no retained surface (GetDC on it fails). Styles start as WS_CHILD (or
// WS_OVERLAPPEDWINDOW for a top-level widget) plus WS_VISIBLE when shown. If the widget
// is deleted by someone else, its handle goes stale. 0 for a null widget or one that
// has a handle already.
HWND AttachWidget(QWidget* widget, const std::string& className, WNDPROC proc);

// Retires the handle of an attached widget without deleting the widget (WM_DESTROY is
// sent, the handle goes stale) and hands the widget back to the caller. Null for a
// stale handle or a window made by CreateWindowEx.
QWidget* DetachWidget(HWND hwnd);

// The widget behind a handle (null for a stale handle, a message-only window or the
// desktop), and the handle of a widget (0 when it has none).
QWidget* WidgetFromHandle(HWND hwnd);
HWND HandleFromWidget(const QWidget* widget);

}  // namespace vantaro
