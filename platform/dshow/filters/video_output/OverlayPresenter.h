// How the overlay mixer and the video renderer it feeds work together.
//
// The mixer's output type is MEDIATYPE_Video / MEDIASUBTYPE_OverlayFrame with a
// VIDEOINFOHEADER giving the native size of the mixed video. Each sample stands for a
// decoded picture the mixer keeps until it is shown; the sample carries only an
// OverlayFrameHeader naming it, so the pixels are never copied on the way. The
// renderer does what a renderer does with the sample (pre-roll, waiting for the clock,
// end of stream) and at its time hands it back to the mixer's IOverlayPresenter, which
// then fits, colour-controls and scales that picture to the renderer window's size,
// once, straight into the frame it puts on the overlay surface; the renderer's window
// only shows the colour key. Pictures passed over are never scaled, and only the
// frames on screen exist at the window's size.
//
// The renderer tells the mixer where its window lies on screen and which part of the
// video it shows (digital zoom); the mixer posts WM_OVERLAY_KEY_CHANGED to that
// window when the key colour changes, so that the window repaints in the new key.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <cstdint>

namespace vantaro {

inline constexpr GUID MEDIASUBTYPE_OverlayFrame = MakeGuid("{E27B5390-9FB7-4096-BD2B-EE1AC227F9A5}");

// Posted by the mixer to the renderer window: re-read the key and repaint.
inline constexpr UINT WM_OVERLAY_KEY_CHANGED = 0x8000 + 0x0301;

struct OverlayFrameHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t serial = 0;  // which of the mixer's frames
};

// On the overlay mixer filter, for the renderer connected to its output.
struct IOverlayPresenter : IUnknown {
    VANTARO_INTERFACE("{3B096194-83EC-4A00-A592-BB767E23B8B6}", IUnknown)
    // GUI thread: the renderer window and its rectangle on screen. The next frames are
    // mixed at that size; the current one is mixed again at once.
    virtual HRESULT SetDestination(HWND window, const RECT& screenRect) = 0;
    // The shown part of the video in video pixels; null: all of it.
    virtual HRESULT SetSourceRect(const RECT* source) = 0;
    virtual HRESULT GetColorKeyColor(COLORREF* key) = 0;
    // Streaming thread of the renderer, at the sample's time.
    virtual HRESULT Present(const MediaSample& sample) = 0;
    // Streaming thread of the renderer, running without a clock: the pictures before
    // this sample's will not be presented and are let go at once; its own is kept, as
    // the renderer presents the last one passed over at the end of the stream.
    virtual void PassOver(const MediaSample& sample) = 0;
    // Any thread: whether the frame presented last still waits for its repaint (one
    // presented now would replace it before the screen showed it).
    virtual bool FramePending() = 0;
};

}  // namespace vantaro
