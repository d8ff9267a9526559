// An overlay surface: video that shows through the colour key.
//
// The surface has a destination rectangle on the screen, a key colour and a current
// frame. Wherever a window of ours with a retained surface lies inside the destination
// and its surface shows exactly the key colour, the screen shows the frame's pixel
// instead; everywhere else the window's own pixels stay. This stands in for a
// colour-keyed hardware overlay: the video window only paints the key where the picture
// belongs, so it can move between hosts while the video keeps flowing.
//
// Every setter may be called from any thread (the media graph's streaming threads feed
// frames); the surface locks its own state. A change repaints only the windows that
// intersect the old and new destination, by one queued request to the GUI thread that
// later changes join while it is pending, so a fast producer costs the GUI thread at
// most one repaint per displayed frame; and no more than one per screen refresh, since
// a producer without a clock sends far more frames than a screen shows (the latest
// one shows). Destroying the surface restores the key colour where the video was.
#pragma once

#include "platform/com/Types.h"
#include "platform/win/pixels/ServerPixels.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace vantaro {

// One frame of RGB32 pixels, rows packed (stride = width * 4). Window-sized frames
// give their memory back to the system as soon as they go.
struct OverlayFrame {
    // Large pictures take fresh memory that is cheap to touch and that the X server
    // can read straight from (ServerPixels.h).
    using Pixels = std::vector<std::uint32_t, ServerPixelAllocator<std::uint32_t>>;
    int width = 0;
    int height = 0;
    Pixels pixels;
    // For a producer drawing the same frame again: the picture rectangle around which
    // the pixels are already black (empty while unknown), so bars are filled once.
    RECT blackAround{};
};

class OverlaySurface {
public:
    OverlaySurface();
    ~OverlaySurface();
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;

    // Screen coordinates. An empty rectangle shows nothing. A frame given with the
    // destination, of its size, replaces the current one in the same change (one
    // repaint shows the picture in its new place) and becomes the surface's own, so
    // DrawFrame draws the next picture into it; otherwise the current frame is fitted
    // to the new size by the nearest pixel, quickly, to stand in until the producer's
    // next frame.
    void SetDestination(const RECT& screenRect, std::shared_ptr<OverlayFrame> frame = nullptr);
    // The same with a frame drawn by `draw` (which sizes it) while no other frame is
    // drawn: a producer drawing its next picture meanwhile waits and then draws into
    // this one, rather than both taking fresh memory of the new size. A `draw` that
    // fails moves the surface without a frame, as above.
    void SetDestination(const RECT& screenRect, const std::function<bool(OverlayFrame&)>& draw);
    RECT Destination() const;

    // The key colour (0x00BBGGRR), compared exactly.
    void SetColorKey(COLORREF key);
    COLORREF ColorKey() const;

    // A hidden surface shows nothing; the key colour shows through. Starts visible.
    void SetVisible(bool visible);
    bool Visible() const;

    // Copies a frame of RGB32 pixels (strideBytes per row). A frame whose size differs
    // from the destination's is scaled to it here, on the calling thread, once.
    void SetFrame(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t strideBytes);
    // Takes a frame without copying (scaled as above if needed).
    void SetFrame(OverlayFrame frame);
    // Shares a frame without copying it (scaled as above if needed). The producer must
    // not change it while anyone else holds it: it may reuse it once its own pointer is
    // the only one left.
    void SetFrame(std::shared_ptr<const OverlayFrame> frame);
    // Draws the next frame in place: `draw` writes every pixel of a width × height
    // frame, which then shows. The surface keeps one frame of its own for this and
    // draws into it while no one reads it (the compositor reads under the same lock),
    // so a producer that draws each picture here holds one frame of the window's size
    // instead of one on screen and one being drawn. Fresh memory is taken only for a
    // new size or while someone else still holds the frame. A `draw` that fails
    // (returns false) leaves the surface's current frame showing, unless it already
    // wrote into it. Any thread but one that holds a State from Read.
    bool DrawFrame(int width, int height, const std::function<bool(OverlayFrame&)>& draw);
    // Drops the frame: the key colour shows again.
    void ClearFrame();

    // How many frames were put on the surface, and how many repaint requests reached
    // the GUI thread (fewer when frames came faster than the GUI drew).
    std::uint64_t FramesReceived() const;
    std::uint64_t RepaintsDone() const;
    // Whether a change waits for its repaint request to reach the GUI thread.
    bool RepaintPending() const;

    // A consistent snapshot: `showing` while the surface is visible and has a frame
    // of the destination's size. Only Read gives the frame itself (null when not
    // showing), and its State keeps DrawFrame from writing the frame's pixels for as
    // long as it lives; Snapshot holds no reference to the frame, so it never makes
    // the producer draw into fresh memory.
    struct State {
        RECT destination{};
        std::uint32_t key = 0;  // RGB32
        bool showing = false;
        // Held by a State from Read; declared before `frame` so that the frame is let
        // go first and DrawFrame, once in, finds it unshared.
        std::shared_lock<std::shared_mutex> reading;
        std::shared_ptr<const OverlayFrame> frame;  // Read: of the destination's size, or null
    };
    State Snapshot() const;
    State Read() const;

private:
    void ScheduleRepaint(const RECT& oldDestination);
    State SnapshotLocked() const;
    // With pixelsMutex_ held (either way): SetDestination's work.
    void MoveTo(const RECT& screenRect, std::shared_ptr<OverlayFrame> frame);
    enum class Fit { Smooth, Fast };
    static std::shared_ptr<const OverlayFrame> FitFrame(OverlayFrame frame, int width, int height,
                                                        Fit fit = Fit::Smooth);

    // Taken before mutex_: shared by readers of the frame's pixels, alone by DrawFrame.
    mutable std::shared_mutex pixelsMutex_;
    mutable std::mutex mutex_;
    RECT destination_{};
    COLORREF key_ = 0;
    bool visible_ = true;
    std::shared_ptr<const OverlayFrame> frame_;
    std::shared_ptr<OverlayFrame> own_;  // the frame DrawFrame draws into (often frame_)
    RECT pendingArea_{};        // screen area to repaint, while a request is queued
    bool repaintQueued_ = false;
    std::uint64_t framesReceived_ = 0;
    std::uint64_t repaintsDone_ = 0;

    std::chrono::steady_clock::time_point lastRepaint_{};

    friend class OverlayCompositor;
    // GUI thread, with the surface registered: the area waiting for a repaint.
    RECT TakePendingArea();
    // GUI thread: how long until the next repaint is due (none once it is).
    std::chrono::steady_clock::duration UntilRepaintDue() const;
};

}  // namespace vantaro
