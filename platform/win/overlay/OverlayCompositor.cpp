/*
 * Mixes overlay video into window pixels wherever those pixels hold an overlay's key colour.
 * Composition first gathers states through ReadStates and then works without the registry lock;
 * the states keep their frames from being redrawn until they are released. Changes travel the
 * other way: RunPendingRepaint paces a surface's request, takes its pending area and passes it to
 * RepaintScreenArea, which tells the windows and then the targets. The registry holds plain
 * pointers and owns nothing, so an entry must be taken out before its object dies.
 */
#include "platform/win/overlay/OverlayCompositor.h"

#include "platform/win/pixels/KeyReplace.h"
#include "platform/win/overlay/OverlaySurface.h"
#include "platform/win/pixels/ScreenRects.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <type_traits>

namespace vantaro {

OverlayCompositor& OverlayCompositor::Instance() {
    static OverlayCompositor compositor;
    return compositor;
}

// Registration order is also composition order, as ReadStates walks this list from the front.
void OverlayCompositor::Register(OverlaySurface* surface) {
    std::lock_guard lock(mutex_);
    surfaces_.push_back(surface);
}

// Waits for the lock, so a surface cannot leave while another method is walking the list. An
// unknown pointer is ignored.
void OverlayCompositor::Unregister(OverlaySurface* surface) {
    std::lock_guard lock(mutex_);
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

void OverlayCompositor::AddTarget(OverlayTarget* target) {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
}

void OverlayCompositor::RemoveTarget(OverlayTarget* target) {
    std::lock_guard lock(mutex_);
    targets_.erase(std::remove(targets_.begin(), targets_.end(), target), targets_.end());
}

bool OverlayCompositor::Compose(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height,
                                POINT screenOrigin) const {
    // Reads every surface and lets ComposeStates drop those outside the region. The temporary
    // vector lives until the call returns, which holds the frames throughout.
    return ComposeStates(ReadStates(nullptr), pixels, strideBytes, width, height, screenOrigin);
}

std::vector<OverlaySurface::State> OverlayCompositor::ReadStates(const RECT* region) const {
    std::vector<OverlaySurface::State> states;
    std::lock_guard lock(mutex_);
    for (const OverlaySurface* surface : surfaces_) {
        // Only surfaces that show here are read (each State keeps its frame from being drawn).
        if (region && RectEmpty(RectIntersection(*region, surface->Destination()))) continue;
        OverlaySurface::State state = surface->Read();
        if (state.frame) states.push_back(std::move(state));
    }
    return states;
}

bool OverlayCompositor::ComposeStates(const std::vector<OverlaySurface::State>& states, std::uint32_t* pixels,
                                      std::ptrdiff_t strideBytes, int width, int height, POINT screenOrigin) {
    // Right and bottom are exclusive: 640 by 480 pixels at origin (100, 50) span 100 to 740 and 50
    // to 530.
    RECT region{screenOrigin.x, screenOrigin.y, screenOrigin.x + width, screenOrigin.y + height};
    bool any = false;
    for (const OverlaySurface::State& state : states) {
        if (!state.frame) continue;
        RECT area = RectIntersection(region, state.destination);
        if (RectEmpty(area)) continue;
        any = true;
        const OverlayFrame& frame = *state.frame;
        // The stride is in bytes and may include padding, so rows are stepped on a byte pointer
        // and columns on a pixel pointer. With the region's top at 50, the area's at 60 and a
        // stride of 2560, the row step is 25600 bytes.
        std::uint32_t* target = reinterpret_cast<std::uint32_t*>(
            reinterpret_cast<unsigned char*>(pixels) + strideBytes * (area.top - region.top)) + (area.left - region.left);
        // Frame rows are packed and map one to one onto the destination, without scaling. An area
        // 10 rows down and 20 pixels in, with a frame 320 wide, starts at index 10 * 320 + 20 =
        // 3220.
        const std::uint32_t* video = frame.pixels.data() +
                                     static_cast<std::size_t>(area.top - state.destination.top) * static_cast<std::size_t>(frame.width) +
                                     (area.left - state.destination.left);
        // Source and target are the same image, so where overlays overlap, a later one works on
        // what the earlier one left.
        ReplaceKey(target, strideBytes, video, static_cast<std::ptrdiff_t>(frame.width) * 4, target, strideBytes,
                   area.right - area.left, area.bottom - area.top, state.key);
    }
    return any;
}

bool OverlayCompositor::ComposeInto(const std::uint32_t* surface, std::ptrdiff_t surfaceStride, std::uint32_t* out,
                                    std::ptrdiff_t outStride, int width, int height, POINT screenOrigin) const {
    auto copyRows = [&](int left, int top, int right, int bottom) {
        // Lets callers pass strips that turn out empty; a negative width would otherwise become a
        // huge size in memcpy.
        if (right <= left || bottom <= top) return;
        for (int y = top; y < bottom; ++y)
            std::memcpy(reinterpret_cast<unsigned char*>(out) + outStride * y + left * 4,
                        reinterpret_cast<const unsigned char*>(surface) + surfaceStride * y + left * 4,
                        static_cast<std::size_t>(right - left) * 4);
    };
    const RECT region{screenOrigin.x, screenOrigin.y, screenOrigin.x + width, screenOrigin.y + height};
    const std::vector<OverlaySurface::State> meeting = ReadStates(&region);
    if (meeting.size() != 1) {  // none, or overlays that may overlap: copy, then compose in place
        copyRows(0, 0, width, height);
        return ComposeStates(meeting, out, outStride, width, height, screenOrigin);
    }
    const OverlaySurface::State& state = meeting.front();
    const RECT area = RectIntersection(region, state.destination);
    // In region coordinates: what the overlay covers, and around it what is copied.
    const int left = area.left - region.left, top = area.top - region.top;
    const int right = area.right - region.left, bottom = area.bottom - region.top;
    // Four strips surround the overlay without overlapping. For a 640 by 480 region covered from
    // (100, 50) to (300, 200): rows 0 to 50 in full, columns 0 to 100 and 300 to 640 beside it,
    // then rows 200 to 480 in full.
    copyRows(0, 0, width, top);
    copyRows(0, top, left, bottom);
    copyRows(right, top, width, bottom);
    copyRows(0, bottom, width, height);
    const OverlayFrame& frame = *state.frame;
    const std::uint32_t* video = frame.pixels.data() +
                                 static_cast<std::size_t>(area.top - state.destination.top) * static_cast<std::size_t>(frame.width) +
                                 (area.left - state.destination.left);
    // Moves an image's base pointer to the overlay's top-left corner. The byte type follows the
    // constness of the base, so one lambda serves the read-only surface and the writable output.
    auto at = [left, top](auto* base, std::ptrdiff_t stride) {
        using Byte = std::conditional_t<std::is_const_v<std::remove_pointer_t<decltype(base)>>, const unsigned char,
                                        unsigned char>;
        return reinterpret_cast<decltype(base)>(reinterpret_cast<Byte*>(base) + stride * top) + left;
    };
    // Reads the window's surface and writes the other image, so the covered part needs no copy
    // beforehand.
    ReplaceKey(at(surface, surfaceStride), surfaceStride, video, static_cast<std::ptrdiff_t>(frame.width) * 4,
               at(out, outStride), outStride, right - left, bottom - top, state.key);
    return true;
}

bool OverlayCompositor::PutFrameDirectly(const RECT& screenRect, COLORREF key, FramePut put, void* context) const {
    const std::vector<OverlaySurface::State> meeting = ReadStates(&screenRect);
    // With several overlays, one frame might not supply the whole part; with none there is nothing
    // to put.
    if (meeting.size() != 1) return false;
    const OverlaySurface::State& state = meeting.front();
    const RECT& at = state.destination;
    // The top byte of the key is masked off before converting it to the pixel format that states
    // use. The part must lie wholly inside the destination, since the callback gets a single frame
    // and a start point.
    if (state.key != Rgb32FromColorRef(key & 0x00FFFFFF) || screenRect.left < at.left || screenRect.top < at.top ||
        screenRect.right > at.right || screenRect.bottom > at.bottom)
        return false;
    // A part at x 130 over a destination starting at 100 begins at column 30 of the frame. The
    // states vector is still alive here, which keeps producers off the frame during the callback.
    return put(context, *state.frame, screenRect.left - at.left, screenRect.top - at.top);
}

bool OverlayCompositor::Touches(const RECT& screenRect) const {
    std::lock_guard lock(mutex_);
    for (const OverlaySurface* surface : surfaces_) {
        // A snapshot is enough, as only the flag and the rectangle are used, not the pixels.
        OverlaySurface::State state = surface->Snapshot();
        if (state.showing && !RectEmpty(RectIntersection(screenRect, state.destination))) return true;
    }
    return false;
}

RECT OverlayCompositor::KeyedArea(const RECT& screenRect, COLORREF key) const {
    std::lock_guard lock(mutex_);
    RECT area{};
    for (const OverlaySurface* surface : surfaces_) {
        OverlaySurface::State state = surface->Snapshot();
        if (!state.showing || state.key != Rgb32FromColorRef(key & 0x00FFFFFF)) continue;
        const RECT part = RectIntersection(screenRect, state.destination);
        if (RectEmpty(part)) continue;
        // The result can include gaps no overlay covers: parts spanning x 0 to 10 and 20 to 30 on
        // the same rows give 0 to 30.
        area = RectUnion(area, part);
    }
    return area;
}

void OverlayCompositor::RunPendingRepaint(OverlaySurface* surface) {
    RECT area;
    {
        std::lock_guard lock(mutex_);
        // A queued call can outlive its surface, so the pointer is only compared until it is found
        // in the list. The lock stays held while the surface is used, so it cannot be unregistered
        // in between.
        if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end()) return;
        const auto wait = surface->UntilRepaintDue();
        if (wait > std::chrono::steady_clock::duration::zero()) {
            // Too soon after the last one: run later, with whatever changed meanwhile.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
            // The delay is rounded up, 2.3 ms to 3, so that the timer is not set for a moment
            // before the repaint is due. The lambda keeps just the pointer, which the next run
            // looks up again.
            QTimer::singleShot(static_cast<int>(ms), QCoreApplication::instance(),
                               [surface] { OverlayCompositor::Instance().RunPendingRepaint(surface); });
            return;
        }
        area = surface->TakePendingArea();
    }
    // Called after the lock is released, because repainting windows compose again and that takes
    // the same mutex.
    RepaintScreenArea(area);
}

void OverlayCompositor::RepaintScreenArea(const RECT& screenArea) {
    if (RectEmpty(screenArea)) return;
    // Null until SetWindowRepaint has been called; the targets are still told in that case.
    if (windowRepaint_) windowRepaint_(screenArea);
    std::vector<OverlayTarget*> targets;
    {
        std::lock_guard lock(mutex_);
        // Works from a copy so that a target can compose, or remove itself, from inside
        // OverlayChanged without blocking on the lock.
        targets = targets_;
    }
    for (OverlayTarget* target : targets) target->OverlayChanged(screenArea);
}

}  // namespace vantaro
