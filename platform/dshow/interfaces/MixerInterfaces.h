// The video mixing renderer's mixer as an application drives it: where each input
// stream goes in the picture, how opaque it is and which lies in front
// (IVMRMixerControl), and one still bitmap drawn over everything (IVMRMixerBitmap).
//
// Places are normalised: (0, 0, 1, 1) is the whole shown picture, whatever its size
// on screen, so they hold across resizes, moves and full screen.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

// Device contexts are the painting platform's; only the handle travels here.
struct HDC__;
using HDC = HDC__*;

struct NORMALIZEDRECT {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Streams: 0 the picture ("VMR Input0"), 1 and 2 the layers. Z order: larger values
// lie further back; by default the picture lies behind the layers, which lie in
// input order. E_INVALIDARG for a stream the mixer does not have, an alpha outside
// 0 … 1 or an empty rectangle; E_POINTER for a null pointer.
struct IVMRMixerControl : IUnknown {
    VANTARO_INTERFACE("{1C1A17B0-BED0-415D-974B-DC6696131599}", IUnknown)
    virtual HRESULT SetAlpha(DWORD dwStreamID, float Alpha) = 0;
    virtual HRESULT GetAlpha(DWORD dwStreamID, float* pAlpha) = 0;
    virtual HRESULT SetZOrder(DWORD dwStreamID, DWORD dwZ) = 0;
    virtual HRESULT GetZOrder(DWORD dwStreamID, DWORD* pZ) = 0;
    virtual HRESULT SetOutputRect(DWORD dwStreamID, const NORMALIZEDRECT* pRect) = 0;
    virtual HRESULT GetOutputRect(DWORD dwStreamID, NORMALIZEDRECT* pRect) = 0;
    // What shows where no stream covers the picture.
    virtual HRESULT SetBackgroundClr(COLORREF ClrBkg) = 0;
    virtual HRESULT GetBackgroundClr(COLORREF* lpClrBkg) = 0;
    // Kept and reported; mixing is always the same.
    virtual HRESULT SetMixingPrefs(DWORD dwMixerPrefs) = 0;
    virtual HRESULT GetMixingPrefs(DWORD* pdwMixerPrefs) = 0;
};

inline constexpr DWORD VMRBITMAP_DISABLE = 0x01;      // no bitmap; alone only
inline constexpr DWORD VMRBITMAP_HDC = 0x02;          // the bitmap selected into hdc
inline constexpr DWORD VMRBITMAP_ENTIREDDS = 0x04;    // a whole surface (pDDS)
inline constexpr DWORD VMRBITMAP_SRCCOLORKEY = 0x08;  // pixels of clrSrcKey are clear
inline constexpr DWORD VMRBITMAP_SRCRECT = 0x10;      // rSrc cuts the bitmap (updates only)

struct VMRALPHABITMAP {
    DWORD dwFlags = 0;
    HDC hdc = nullptr;
    IUnknown* pDDS = nullptr;  // a DirectDraw surface: not supported here
    RECT rSrc{};               // in bitmap pixels
    NORMALIZEDRECT rDest;      // over the shown picture
    float fAlpha = 1;          // 0 … 1, times the bitmap's own alpha
    COLORREF clrSrcKey = 0;
};

// SetAlphaBitmap copies the whole bitmap of a memory DC (its own alpha included) and
// shows it; with VMRBITMAP_DISABLE it removes it. UpdateAlphaBitmapParameters changes
// place, alpha, key or cut of the copied bitmap (E_FAIL without one);
// VMRBITMAP_DISABLE there hides it until the next update. Changes show at once, also
// on a paused or still picture. E_INVALIDARG for bad flags or members, a DC without a
// bitmap, a surface, or a cut outside the bitmap. GetAlphaBitmapParameters reports
// the current record (hdc null: the DC was not kept).
struct IVMRMixerBitmap : IUnknown {
    VANTARO_INTERFACE("{1E673275-0257-40AA-AF20-7C608D4A0428}", IUnknown)
    virtual HRESULT SetAlphaBitmap(const VMRALPHABITMAP* pBmpParms) = 0;
    virtual HRESULT UpdateAlphaBitmapParameters(const VMRALPHABITMAP* pBmpParms) = 0;
    virtual HRESULT GetAlphaBitmapParameters(VMRALPHABITMAP* pBmpParms) = 0;
};

}  // namespace vantaro
