// Parents, children, Z order and searching.
//
// Siblings are kept in Z order, topmost first; FindWindowEx, EnumChildWindows and
// GetWindow walk them in that order. Top-level windows are walked in creation order.
#pragma once

#include "platform/com/Types.h"

#include <functional>

namespace vantaro {

// Moves `child` under `newParent` (0: it becomes a top-level window). Its position
// numbers are kept, now relative to the new parent's client area (or the screen); size,
// visibility and the style bits are kept, except that WS_CHILD follows: set under a
// parent (WS_POPUP cleared), cleared for a top-level window. The window goes to the top
// of its new siblings. Returns the old parent, 0 for a top-level window or a failure
// (stale handles, a new parent that is the child itself or one of its descendants).
HWND SetParent(HWND child, HWND newParent);

// The parent of a child window, the owner of an owned top-level window, else 0.
HWND GetParent(HWND hwnd);

// Relations for GetWindow.
inline constexpr UINT GW_HWNDFIRST = 0;  // topmost sibling
inline constexpr UINT GW_HWNDLAST = 1;   // bottommost sibling
inline constexpr UINT GW_HWNDNEXT = 2;   // the sibling directly below
inline constexpr UINT GW_HWNDPREV = 3;   // the sibling directly above
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;      // topmost child
HWND GetWindow(HWND hwnd, UINT relation);

// Searches the children of `parent` (0 or the desktop window: the top-level windows)
// after `childAfter` (0: from the first) for a window whose class name and caption
// equal the given ones exactly; a null name matches any. Only direct children are
// searched; message-only windows are never found. 0 when none.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* caption);

// Calls `callback` for every descendant of `parent` (depth first, each child's own
// children right after it) until it returns FALSE. FALSE for a stale parent.
BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& callback);

}  // namespace vantaro
