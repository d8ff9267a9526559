// The drawing subset: device contexts on window surfaces and memory bitmaps, solid
// brushes, rectangle fills and straight copies. Colours are COLORREF (0x00BBGGRR)
// used as raw RGB. Handles are ids like window handles; stale ones fail quietly.
// GUI thread only.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;
using HBRUSH = HGDIOBJ;

// A DC drawing into the window's retained surface (what is drawn shows at the next
// repaint, which is scheduled); a window that has none yet gets it then. GetDC(0) or GetDC(GetDesktopWindow()) gives a screen
// DC, good for CreateCompatibleDC/CreateCompatibleBitmap; drawing into it does nothing.
// 0 for a stale handle or a window without a retained surface.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);  // 1 when released

// A memory DC; a 1×1 bitmap is selected into it until another is.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// An RGB32 bitmap, initially black. 0 for a non-positive size.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF colour);
// Puts a bitmap (memory DCs only) or brush into the DC; returns the one it replaces.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Frees a bitmap or brush. FALSE for a stale handle or a bitmap still selected.
BOOL DeleteObject(HGDIOBJ object);

// Fills `rect` with the brush (the right and bottom edges are not filled). Returns 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Copies width × height pixels from (xSrc, ySrc) of `src` to (x, y) of `dst`. Only
// SRCCOPY is supported (FALSE otherwise).
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside or for a stale DC
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);

}  // namespace vantaro
