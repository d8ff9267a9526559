// Window procedures. Every window has one; it receives the window's messages and
// passes whatever it does not handle on to DefWindowProc (or, when it has subclassed
// the window, to the procedure it replaced).
#pragma once

#include "platform/win/handles/WindowTypes.h"
#include "platform/com/Types.h"

#include <functional>

namespace vantaro {

// The default handling:
//  WM_ERASEBKGND  fills the update area with the window's background colour (see
//                 SetWindowBackground), returns 1; 0 when the window has none.
//  WM_PAINT       validates the update area; the retained surface then goes on screen.
//  WM_CLOSE       destroys the window.
//  WM_SETCURSOR   puts the window's cursor shape (SetWindowCursor) on it; returns 1.
//  WM_RBUTTONUP   sends WM_CONTEXTMENU (wParam the window, lParam the screen position).
//  WM_KEYUP       of the Menu key (VK_APPS) sends WM_CONTEXTMENU with lParam -1 (no
//                 position: the receiver picks one).
//  WM_CONTEXTMENU of a child passes the message on to its parent.
//  WM_NCHITTEST   HTCLIENT.
//  anything else  0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Replaces the window's procedure and returns the previous one, so that the caller can
// chain to it (subclassing). An empty procedure means DefWindowProc. Returns an empty
// procedure for a stale handle and changes nothing.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);

// The window's current procedure (empty for a stale handle).
WNDPROC GetWindowProc(HWND hwnd);

// What the default handling of WM_SYSCOMMAND SC_SCREENSAVE does besides returning 0
// (the screen saver's watch sets it when it starts, to hear that the saver may start).
void SetScreenSaveDefault(std::function<void()> action);

// Calls a procedure that may be empty (then DefWindowProc).
LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vantaro
