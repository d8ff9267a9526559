// Showing, moving, sizing and restacking windows; their rectangles and coordinates.
//
// Child windows are positioned in their parent's client coordinates, top-level windows
// in screen coordinates. A top-level window's outer rectangle includes the frame the
// window manager gives it (none under a bare X server), its client rectangle does not.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// SW_HIDE hides; SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA, SW_SHOWNOACTIVATE, SW_RESTORE show
// (the *NA/NOACTIVATE forms without activating); SW_MAXIMIZE / SW_MINIMIZE for top-level
// windows. WM_SHOWWINDOW is sent when visibility changes. Returns whether the window was
// visible before (FALSE also for a stale handle).
BOOL ShowWindow(HWND hwnd, int nCmdShow);

// TRUE when the window and all its ancestors are shown.
BOOL IsWindowVisible(HWND hwnd);

// Moves, sizes, restacks, shows or hides the window in one call, as the flags say.
// Restacking among siblings: the window goes directly below `insertAfter` (a sibling),
// or to the top (HWND_TOP) / bottom (HWND_BOTTOM); HWND_TOPMOST / HWND_NOTOPMOST set or
// clear WS_EX_TOPMOST of a top-level window. WM_WINDOWPOSCHANGED follows. FALSE for a
// stale handle or an `insertAfter` that is not a sibling.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// SetWindowPos without restacking; `repaint` redraws the window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// The window's outer rectangle in screen coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The client area: (0, 0, width, height).
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);

// The window under a screen point: the deepest visible child of the topmost visible
// top-level window of ours containing it; the desktop window where none is.
HWND WindowFromPoint(POINT point);

}  // namespace vantaro
