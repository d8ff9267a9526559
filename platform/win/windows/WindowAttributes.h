// Per-window attributes: styles, user data, caption, class name, enabled state, focus
// and the cursor shape.
#pragma once

#include "platform/win/handles/WindowTypes.h"
#include "platform/win/input/CursorShape.h"
#include "platform/com/Types.h"

#include <string>

namespace vantaro {

// GWL_STYLE and GWL_EXSTYLE. Setting them changes what the window really is: WS_CHILD,
// WS_POPUP, WS_CAPTION, WS_THICKFRAME, WS_EX_TOPMOST, WS_EX_TOOLWINDOW change the kind
// of window and its frame, WS_VISIBLE shows or hides, WS_DISABLED disables.
// SetWindowLong returns the previous value; both give 0 for a stale handle or an
// unknown index.
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// As above, plus pointer-sized slots: GWLP_USERDATA and GWLP_ID.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

// The caption (the title of a top-level window). UTF-8.
BOOL SetWindowText(HWND hwnd, const std::string& text);
std::string GetWindowText(HWND hwnd);
// Copies at most maxCount - 1 bytes and a NUL; returns the bytes copied without the NUL.
int GetWindowText(HWND hwnd, char* buffer, int maxCount);

// The class name the window was made with; same copying rules as GetWindowText.
int GetClassName(HWND hwnd, char* buffer, int maxCount);
std::string GetClassName(HWND hwnd);

BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns TRUE if it was disabled before
BOOL IsWindowEnabled(HWND hwnd);

// Keyboard focus (WM_KILLFOCUS / WM_SETFOCUS follow). SetFocus returns the window that
// had it.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Sets the shape DefWindowProc's WM_SETCURSOR puts on the window, and applies it now.
BOOL SetWindowCursor(HWND hwnd, CursorShape shape);
CursorShape GetWindowCursor(HWND hwnd);

}  // namespace vantaro

namespace vantaro {

// Asks for a top-level window to be shown full screen on the monitor it lies on
// (the freedesktop window-manager hint _NET_WM_STATE_FULLSCREEN), so that a window
// manager puts it above its panels; without a manager the window keeps its bounds.
// FALSE for a stale handle or a child window.
BOOL SetWindowFullScreenState(HWND hwnd, BOOL fullScreen);

}  // namespace vantaro
