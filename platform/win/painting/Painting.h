// Invalidation and the paint cycle of windows with a retained surface.
//
// A window of ours keeps its picture in a retained surface (an RGB32 image of its
// client size), made when a paint shows part of the window or a DC draws into it. InvalidateRect marks an area; at the next repaint the window gets
// WM_ERASEBKGND (when asked to erase; wParam the HDC) and WM_PAINT, whose handler draws
// through BeginPaint/EndPaint; then the surface goes on screen. Drawing through GetDC at
// any other time lands in the same surface and shows at the next repaint, which GetDC
// drawing itself schedules.
#pragma once

#include "platform/win/painting/Gdi.h"
#include "platform/com/Types.h"

namespace vantaro {

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND did not erase
    RECT rcPaint{};       // the area to paint, client coordinates
};

// Marks `rect` (null: the whole client area) for repainting; `erase` asks for
// WM_ERASEBKGND first.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Marks nothing more to paint in `rect` (null: all).
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Whether anything waits for WM_PAINT; `rect` (may be null) gets its bounds. A window
// made visible is invalid until its first paint, which wipes earlier GetDC drawing.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Repaints now if anything is invalid (WM_PAINT is sent before this returns).
BOOL UpdateWindow(HWND hwnd);
// Forces the surface of the window back on screen at the next repaint without
// invalidating it (no WM_PAINT), e.g. after its pixels changed under it.
BOOL RefreshSurface(HWND hwnd);

// Inside WM_PAINT: a DC clipped to the update area, and the area. EndPaint validates
// it and releases the DC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// The colour DefWindowProc's WM_ERASEBKGND fills with, and that new parts of the
// surface start with. Defaults to the system colour COLOR_BTNFACE. CLR_NONE: no erase.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
BOOL SetWindowBackground(HWND hwnd, COLORREF colour);
COLORREF GetWindowBackground(HWND hwnd);

}  // namespace vantaro
