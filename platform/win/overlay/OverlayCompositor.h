// The registry of overlay surfaces and the composition every window of ours with a
// retained surface goes through when it puts that surface on screen.
//
// Windows call Compose on the GUI thread while painting; overlay surfaces register
// themselves and ask for repaints of the screen areas they touch. Other screen
// targets (the X root window during desktop playback) can register as an
// OverlayTarget to be told which screen areas changed and compose themselves.
#pragma once

#include "platform/com/Types.h"
#include "platform/win/overlay/OverlaySurface.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace vantaro {

// Something on screen, besides our windows, that shows overlay video.
class OverlayTarget {
public:
    virtual ~OverlayTarget() = default;
    // GUI thread: the overlay video in `screenArea` changed; compose it again.
    virtual void OverlayChanged(const RECT& screenArea) = 0;
};

class OverlayCompositor {
public:
    static OverlayCompositor& Instance();

    void Register(OverlaySurface* surface);
    void Unregister(OverlaySurface* surface);
    void AddTarget(OverlayTarget* target);
    void RemoveTarget(OverlayTarget* target);

    // Replaces key pixels of an RGB32 image in place. `pixels` hold a region of the
    // screen whose top-left corner is at `screenOrigin`: every overlay surface whose
    // destination meets the region puts its frame's pixels where the image holds its
    // key. Returns whether any overlay met the region. Any thread.
    bool Compose(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height,
                 POINT screenOrigin) const;

    // The same, reading the region from `surface` and writing the composed pixels to
    // `out` (another image of the same region) in one pass where one overlay meets
    // it. Returns whether any overlay met the region; `out` is written either way.
    bool ComposeInto(const std::uint32_t* surface, std::ptrdiff_t surfaceStride, std::uint32_t* out,
                     std::ptrdiff_t outStride, int width, int height, POINT screenOrigin) const;

    // For a part of a window that shows nothing but the key `key` at `screenRect`:
    // when one overlay alone meets it and covers all of it with that key, calls `put`
    // with the frame and where the part starts in it, while no producer draws into the
    // frame, and returns what `put` returned (false where the frame is not in memory
    // the X server reads, ServerPixels.h). False, without calling it, otherwise: the
    // part is then composed as usual. GUI thread.
    using FramePut = bool (*)(void* context, const OverlayFrame& frame, int x, int y);
    bool PutFrameDirectly(const RECT& screenRect, COLORREF key, FramePut put, void* context) const;

    // Whether any visible overlay with a frame meets the screen rectangle.
    bool Touches(const RECT& screenRect) const;
    // The part of the screen rectangle that visible overlays with a frame and the
    // key `key` cover (their bounding rectangle; empty when none).
    RECT KeyedArea(const RECT& screenRect, COLORREF key) const;

    // GUI thread: repaints the surfaces of our windows inside `screenArea` (no WM_PAINT,
    // their retained surfaces are reused) and tells the targets.
    void RepaintScreenArea(const RECT& screenArea);
    // How our windows' surfaces are put on screen again in a screen area: the
    // painting service sets it when it keeps its first window. GUI thread.
    using WindowRepaint = void (*)(const RECT& screenArea);
    void SetWindowRepaint(WindowRepaint repaint) { windowRepaint_ = repaint; }

    // GUI thread: the queued repaint of a surface, if it is still registered.
    void RunPendingRepaint(OverlaySurface* surface);

private:
    OverlayCompositor() = default;
    // The surfaces with a frame (those whose destination meets `region`, if given),
    // each read under its lock: no producer draws into their frames meanwhile.
    std::vector<OverlaySurface::State> ReadStates(const RECT* region) const;
    static bool ComposeStates(const std::vector<OverlaySurface::State>& states, std::uint32_t* pixels,
                              std::ptrdiff_t strideBytes, int width, int height, POINT screenOrigin);
    mutable std::mutex mutex_;
    std::vector<OverlaySurface*> surfaces_;
    std::vector<OverlayTarget*> targets_;
    WindowRepaint windowRepaint_ = nullptr;
};

}  // namespace vantaro
