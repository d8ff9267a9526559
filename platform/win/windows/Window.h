// Making and destroying windows, and telling live handles from stale ones.
//
// A window handle is an opaque id issued from a process-wide counter and never reused,
// so a handle kept after its window was destroyed is detectably stale: IsWindow is FALSE
// and every call on it fails quietly (FALSE, 0 or an empty result, nothing changed).
// Windows live on the GUI thread; only IsWindow and PostMessage may be called elsewhere.
#pragma once

#include "platform/win/windows/WindowProc.h"
#include "platform/com/Types.h"

#include <string>

namespace vantaro {

// Makes a window of ours: a widget with a retained surface (what GetDC draws into),
// whose Qt events reach `proc` as messages (WM_SIZE, WM_MOVE, mouse, keys, WM_CLOSE,
// WM_SHOWWINDOW, WM_SETFOCUS/WM_KILLFOCUS, WM_ERASEBKGND + WM_PAINT when invalid).
//  - WS_CHILD with a parent: a child window at (x, y) in the parent's client area.
//  - no WS_CHILD: a top-level window at (x, y) on the screen; with a parent it is owned
//    by (kept above) that window. WS_CAPTION/WS_THICKFRAME decide the frame, WS_POPUP
//    without a caption makes a frameless window, WS_EX_TOPMOST keeps it above others,
//    WS_EX_TOOLWINDOW makes a tool window.
//  - WS_VISIBLE shows it at once; WS_DISABLED disables it.
// The procedure gets WM_CREATE (lParam: CREATESTRUCT*) before this returns; -1 from it
// destroys the window and gives 0. An empty `proc` means DefWindowProc.
// 0 when WS_CHILD is asked without a live parent, or the parent handle is stale.
// Starts the GUI (InitGui) if that has not been done.
HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& caption, DWORD style,
                    int x, int y, int width, int height, HWND parent, WNDPROC proc);

// Destroys the window and all its descendants: each gets WM_DESTROY (parent before
// children), then its handle becomes stale and its widget goes away. TRUE on success,
// FALSE for a stale handle or the desktop window.
BOOL DestroyWindow(HWND hwnd);

// TRUE while the handle names a live window. Thread-safe.
BOOL IsWindow(HWND hwnd);

// A message-only window: no widget, never shown, found by no search; messages posted or
// sent to it go to `proc`. For hidden notification windows.
HWND AllocateHWnd(WNDPROC proc);
// Destroys a window made by AllocateHWnd (WM_DESTROY first). Stale handles are ignored.
void DeallocateHWnd(HWND hwnd);

// The desktop (the X root window). Always live; cannot be destroyed, moved or parented.
HWND GetDesktopWindow();

}  // namespace vantaro
