/*
 * Puts the video of registered surfaces into pictures of screen areas wherever their key colour
 * shows, and passes on which areas need drawing again. A surface's pending area goes through
 * RunPendingRepaint to RepaintScreenArea, which schedules updates of the host widgets and then
 * calls the targets. The mutex guards the lists of surfaces and targets; pixel work, widget
 * updates and target calls run without it.
 */
#include "OverlayCompositor.h"

#include "KeyReplace.h"
#include "OverlaySurface.h"
#include "WindowTable.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace vantaro {

namespace {

// Areas that are apart or only share an edge give the all-zero rectangle, which Empty recognises.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

OverlayCompositor& OverlayCompositor::Instance() {
    static OverlayCompositor compositor;
    return compositor;
}

// The list holds bare pointers that later calls follow, so a surface must be unregistered before
// it is destroyed.
void OverlayCompositor::Register(OverlaySurface* surface) {
    std::lock_guard lock(mutex_);
    surfaces_.push_back(surface);
}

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

// Works in place on a picture whose top-left pixel lies at screenOrigin. True means that some
// frame overlapped the picture, even if no pixel there held the key.
bool OverlayCompositor::Compose(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height,
                                POINT screenOrigin) const {
    std::vector<OverlaySurface::State> states;
    {
        // The lock covers just the snapshots, so registering a surface need not wait for the pixel
        // work.
        std::lock_guard lock(mutex_);
        for (const OverlaySurface* surface : surfaces_) states.push_back(surface->Snapshot());
    }
    RECT region{screenOrigin.x, screenOrigin.y, screenOrigin.x + width, screenOrigin.y + height};
    bool any = false;
    for (const OverlaySurface::State& state : states) {
        if (!state.frame) continue;
        RECT area = Intersect(region, state.destination);
        if (Empty(area)) continue;
        any = true;
        const OverlayFrame& frame = *state.frame;
        std::uint32_t* target = reinterpret_cast<std::uint32_t*>(
            reinterpret_cast<unsigned char*>(pixels) + strideBytes * (area.top - region.top)) + (area.left - region.left);
        // Frame and destination correspond pixel for pixel, without scaling, so the frame must
        // cover the destination. With the picture starting at x = 100 and the destination at 80,
        // the first video column used is 20 and the first target column 0.
        const std::uint32_t* video = frame.pixels.data() +
                                     static_cast<std::size_t>(area.top - state.destination.top) * static_cast<std::size_t>(frame.width) +
                                     (area.left - state.destination.left);
        // The target is both input and output, so a later surface sees what earlier ones left.
        ReplaceKey(target, strideBytes, video, static_cast<std::ptrdiff_t>(frame.width) * 4, target, strideBytes,
                   area.right - area.left, area.bottom - area.top, state.key);
    }
    return any;
}

bool OverlayCompositor::Touches(const RECT& screenRect) const {
    std::lock_guard lock(mutex_);
    for (const OverlaySurface* surface : surfaces_) {
        OverlaySurface::State state = surface->Snapshot();
        if (state.frame && !Empty(Intersect(screenRect, state.destination))) return true;
    }
    return false;
}

// The result is the box around the matching parts: two surfaces in opposite corners give an area
// that also spans the gap between them.
RECT OverlayCompositor::KeyedArea(const RECT& screenRect, COLORREF key) const {
    std::lock_guard lock(mutex_);
    RECT area{};
    for (const OverlaySurface* surface : surfaces_) {
        OverlaySurface::State state = surface->Snapshot();
        if (!state.frame || state.key != Rgb32FromColorRef(key & 0x00FFFFFF)) continue;
        const RECT part = Intersect(screenRect, state.destination);
        if (Empty(part)) continue;
        area = Empty(area) ? part
                           : RECT{std::min(area.left, part.left), std::min(area.top, part.top),
                                  std::max(area.right, part.right), std::max(area.bottom, part.bottom)};
    }
    return area;
}

void OverlayCompositor::RunPendingRepaint(OverlaySurface* surface) {
    RECT area;
    {
        std::lock_guard lock(mutex_);
        // A delayed call holds only the pointer, and the surface may be gone by then; it is looked
        // up in the list before it is used.
        if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end()) return;
        const auto wait = surface->UntilRepaintDue();
        if (wait > std::chrono::steady_clock::duration::zero()) {
            // Too soon after the last one: run later, with whatever changed meanwhile.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
            // Rounded up, since a wait of 0.4 ms cut to 0 would fire before the repaint is due.
            QTimer::singleShot(static_cast<int>(ms), QCoreApplication::instance(),
                               [surface] { OverlayCompositor::Instance().RunPendingRepaint(surface); });
            return;
        }
        area = surface->TakePendingArea();
    }
    // Called after the lock is released, because a target that composes at once takes the same
    // mutex.
    RepaintScreenArea(area);
}

void OverlayCompositor::RepaintScreenArea(const RECT& screenArea) {
    if (Empty(screenArea)) return;
    WindowTable::Instance().ForEach([&](WindowRecord& record) {
        QWidget* w = record.widget;
        if (!record.HasSurface() || !w || !w->isVisible()) return;
        // Surfaces are placed in screen coordinates but update() wants the widget's own, so the
        // overlap is shifted back by this origin.
        QPoint origin = w->mapToGlobal(QPoint(0, 0));
        RECT onScreen{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
        RECT part = Intersect(onScreen, screenArea);
        if (!Empty(part))
            w->update(QRect(part.left - origin.x(), part.top - origin.y(), part.right - part.left, part.bottom - part.top));
    });
    std::vector<OverlayTarget*> targets;
    {
        std::lock_guard lock(mutex_);
        // A copy, so that a target may add or remove targets while it is being told.
        targets = targets_;
    }
    for (OverlayTarget* target : targets) target->OverlayChanged(screenArea);
}

}  // namespace vantaro
