/*
 * Keeps the state of one video surface and turns its changes into repaints. Frames enter by
 * SetFrame, SetDestination or DrawFrame and end in frame_, fitted to the destination unless that
 * is empty; Read hands the frame out together with a lock on its pixels. mutex_ guards the fields,
 * pixelsMutex_ the pixels while they are drawn or read, and where both are needed pixelsMutex_ is
 * taken first. A change grows pendingArea_ and queues a GUI-thread request through
 * ScheduleRepaint; the compositor then empties the area with TakePendingArea.
 */
#include "platform/win/overlay/OverlaySurface.h"

#include "platform/win/pixels/KeyReplace.h"
#include "platform/win/handles/MessageDispatcher.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/pixels/ScreenRects.h"

#include <QImage>

#include <cstring>
#include <utility>

namespace vantaro {

namespace {

constexpr auto kRefreshInterval = std::chrono::milliseconds(16);  // a 60 Hz screen

int Width(const RECT& r) { return r.right > r.left ? r.right - r.left : 0; }
int Height(const RECT& r) { return r.bottom > r.top ? r.bottom - r.top : 0; }

// A frame of width × height in fresh memory, for a producer that writes every pixel.
std::shared_ptr<OverlayFrame> NewFrame(int width, int height) {
    auto frame = std::make_shared<OverlayFrame>();
    frame->width = width;
    frame->height = height;
    frame->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return frame;
}

}  // namespace

OverlaySurface::OverlaySurface() { OverlayCompositor::Instance().Register(this); }

OverlaySurface::~OverlaySurface() {
    // Done before the members go, as the constructor gave the compositor a bare pointer.
    OverlayCompositor::Instance().Unregister(this);
    RECT area;
    {
        std::lock_guard lock(mutex_);
        area = RectUnion(destination_, pendingArea_);
    }
    // Captures the area and not `this`, because the request may run after the surface is gone.
    if (!RectEmpty(area)) RunOnGuiThread([area] { OverlayCompositor::Instance().RepaintScreenArea(area); });
}

void OverlaySurface::SetDestination(const RECT& screenRect, std::shared_ptr<OverlayFrame> frame) {
    std::shared_lock reading(pixelsMutex_);  // the current frame may be fitted
    MoveTo(screenRect, std::move(frame));
}

void OverlaySurface::SetDestination(const RECT& screenRect, const std::function<bool(OverlayFrame&)>& draw) {
    // `draw` runs with pixelsMutex_ held alone, so it must not call Read, DrawFrame or
    // SetDestination on this surface: the mutex is not recursive.
    std::unique_lock write(pixelsMutex_);
    auto frame = std::make_shared<OverlayFrame>();
    if (!draw(*frame)) frame.reset();
    MoveTo(screenRect, std::move(frame));
}

void OverlaySurface::MoveTo(const RECT& screenRect, std::shared_ptr<OverlayFrame> frame) {
    auto fits = [](const auto& f, const RECT& r) { return f->width == Width(r) && f->height == Height(r); };
    std::shared_ptr<const OverlayFrame> dropped;  // freed outside the lock
    std::lock_guard lock(mutex_);
    if (screenRect == destination_ && !frame) return;
    RECT old = destination_;
    destination_ = screenRect;
    if (frame && fits(frame, screenRect)) {
        // frame_ and own_ end up sharing this frame, which gives the count of 2 that DrawFrame
        // looks for before it draws in place.
        dropped = std::exchange(frame_, frame);
        own_ = std::move(frame);
    } else if (frame_ && !RectEmpty(screenRect) && !fits(frame_, screenRect)) {
        dropped = std::exchange(frame_, FitFrame(OverlayFrame(*frame_), Width(screenRect), Height(screenRect), Fit::Fast));
        own_.reset();  // of the old size
    }
    // The old rectangle goes along so that the place the surface left is repainted too.
    ScheduleRepaint(old);
}

RECT OverlaySurface::Destination() const {
    std::lock_guard lock(mutex_);
    return destination_;
}

void OverlaySurface::SetColorKey(COLORREF key) {
    std::lock_guard lock(mutex_);
    // Drops the top byte: 0xFF0000FF and 0x000000FF are the same key, and setting one after the
    // other queues no repaint.
    key = key & 0x00FFFFFF;
    if (key == key_) return;
    key_ = key;
    ScheduleRepaint(destination_);
}

COLORREF OverlaySurface::ColorKey() const {
    std::lock_guard lock(mutex_);
    return key_;
}

void OverlaySurface::SetVisible(bool visible) {
    std::lock_guard lock(mutex_);
    if (visible == visible_) return;
    visible_ = visible;
    ScheduleRepaint(destination_);
}

bool OverlaySurface::Visible() const {
    std::lock_guard lock(mutex_);
    return visible_;
}

void OverlaySurface::SetFrame(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < static_cast<std::ptrdiff_t>(width) * 4) return;
    OverlayFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Row by row because source rows may be padded: with width 100 and stride 512, row 2 is read
    // from byte 1024 and goes to pixel 200.
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    reinterpret_cast<const unsigned char*>(pixels) + strideBytes * y, static_cast<std::size_t>(width) * 4);
    SetFrame(std::move(frame));
}

void OverlaySurface::SetFrame(OverlayFrame frame) {
    SetFrame(std::make_shared<const OverlayFrame>(std::move(frame)));
}

void OverlaySurface::SetFrame(std::shared_ptr<const OverlayFrame> frame) {
    if (!frame || frame->width <= 0 || frame->height <= 0 ||
        frame->pixels.size() != static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height))
        return;
    // An empty destination accepts a frame of any size, which waits unscaled until MoveTo fits it.
    // `frame` is captured by reference, so the second check below tests the frame already fitted.
    auto fits = [&frame](const RECT& r) {
        return RectEmpty(r) || (frame->width == Width(r) && frame->height == Height(r));
    };
    // Scaling happens on the caller's thread, outside the lock.
    RECT destination = Destination();
    if (!fits(destination)) frame = FitFrame(OverlayFrame(*frame), Width(destination), Height(destination));
    std::lock_guard lock(mutex_);
    // SetDestination may have run since the first check. A frame fitted to 1280×720 is scaled
    // again if the destination is now 800×450, this time with mutex_ held so that it cannot change
    // once more.
    if (!fits(destination_)) {
        OverlayFrame copy = *frame;  // the destination changed meanwhile
        frame = FitFrame(std::move(copy), Width(destination_), Height(destination_));
    }
    frame_ = std::move(frame);
    own_.reset();  // its memory goes once no one holds it
    ++framesReceived_;
    ScheduleRepaint(destination_);
}

bool OverlaySurface::DrawFrame(int width, int height, const std::function<bool(OverlayFrame&)>& draw) {
    if (width <= 0 || height <= 0) return false;
    // Also keeps the destination still, because both SetDestination overloads take this mutex
    // before MoveTo; so `fits` stays valid after mutex_ is released.
    std::unique_lock write(pixelsMutex_);
    std::shared_ptr<OverlayFrame> target;
    bool fits = false;
    {
        std::lock_guard lock(mutex_);
        fits = RectEmpty(destination_) || (width == Width(destination_) && height == Height(destination_));
        // Drawn in place when no one but the surface holds it; readers that do hold
        // it through Read wait on pixelsMutex_, which is ours now.
        const long holders = frame_ == own_ ? 2 : 1;
        // With own_ also in frame_, the surface alone makes 2 holders. A third, such as a caller
        // of SetDestination that kept its pointer, must not see its pixels change, so fresh memory
        // is taken.
        if (own_ && own_.use_count() == holders && own_->width == width && own_->height == height) target = own_;
    }
    if (!fits) {
        // Another size than the destination: drawn apart and fitted by SetFrame.
        write.unlock();
        auto frame = NewFrame(width, height);
        if (!draw(*frame)) return false;
        SetFrame(std::shared_ptr<const OverlayFrame>(std::move(frame)));
        return true;
    }
    const bool inPlace = target != nullptr;
    if (!inPlace) target = NewFrame(width, height);
    const bool drawn = draw(*target);
    std::shared_ptr<const OverlayFrame> dropped;  // freed outside the locks
    std::shared_ptr<OverlayFrame> droppedOwn;
    std::lock_guard lock(mutex_);
    // A failed draw into fresh memory is dropped here. One in place goes on to a repaint, as it
    // may have changed the pixels on show, and still returns false.
    if (!drawn && !inPlace) return false;
    droppedOwn = std::exchange(own_, target);
    dropped = std::exchange(frame_, std::move(target));
    ++framesReceived_;
    ScheduleRepaint(destination_);
    return drawn;
}

void OverlaySurface::ClearFrame() {
    std::shared_ptr<const OverlayFrame> dropped;
    std::shared_ptr<OverlayFrame> droppedOwn;
    std::lock_guard lock(mutex_);
    droppedOwn = std::move(own_);
    if (!frame_) return;
    dropped = std::move(frame_);
    ScheduleRepaint(destination_);
}

std::uint64_t OverlaySurface::FramesReceived() const {
    std::lock_guard lock(mutex_);
    return framesReceived_;
}

std::uint64_t OverlaySurface::RepaintsDone() const {
    std::lock_guard lock(mutex_);
    return repaintsDone_;
}

bool OverlaySurface::RepaintPending() const {
    std::lock_guard lock(mutex_);
    return repaintQueued_;
}

OverlaySurface::State OverlaySurface::Read() const {
    std::shared_lock reading(pixelsMutex_);
    std::lock_guard lock(mutex_);
    State state = SnapshotLocked();
    if (state.showing) state.frame = frame_;
    state.reading = std::move(reading);
    return state;
}

OverlaySurface::State OverlaySurface::Snapshot() const {
    std::lock_guard lock(mutex_);
    return SnapshotLocked();
}

// Called with mutex_ held.
OverlaySurface::State OverlaySurface::SnapshotLocked() const {
    State state;
    state.destination = destination_;
    state.key = Rgb32FromColorRef(key_);
    // An empty destination has width 0, so a frame kept for later does not count as showing.
    state.showing =
        visible_ && frame_ && frame_->width == Width(destination_) && frame_->height == Height(destination_);
    return state;
}

// Called with mutex_ held.
void OverlaySurface::ScheduleRepaint(const RECT& oldDestination) {
    pendingArea_ = RectUnion(pendingArea_, RectUnion(oldDestination, destination_));
    if (repaintQueued_ || RectEmpty(pendingArea_)) return;
    // If RunOnGuiThread returns false, the area is kept and the next change tries again. The
    // request has to run after this call, as mutex_ is held here and TakePendingArea locks it.
    repaintQueued_ = RunOnGuiThread([this] { OverlayCompositor::Instance().RunPendingRepaint(this); });
}

// Area and flag are cleared under one lock: a change before it is in the returned area, one after
// it queues a new request, so none is lost between.
RECT OverlaySurface::TakePendingArea() {
    std::lock_guard lock(mutex_);
    RECT area = pendingArea_;
    pendingArea_ = RECT{};
    repaintQueued_ = false;
    ++repaintsDone_;
    lastRepaint_ = std::chrono::steady_clock::now();
    return area;
}

// Zero or less once a repaint is due: 6 ms after the last one it gives 10 ms, 20 ms after it -4
// ms.
std::chrono::steady_clock::duration OverlaySurface::UntilRepaintDue() const {
    std::lock_guard lock(mutex_);
    return lastRepaint_ + kRefreshInterval - std::chrono::steady_clock::now();
}

std::shared_ptr<const OverlayFrame> OverlaySurface::FitFrame(OverlayFrame frame, int width, int height, Fit fit) {
    if (width <= 0 || height <= 0 || (frame.width == width && frame.height == height))
        return std::make_shared<const OverlayFrame>(std::move(frame));
    // Wraps frame.pixels without copying, so `frame` has to outlive `source`.
    QImage source(reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width, frame.height,
                  frame.width * 4, QImage::Format_RGB32);
    // Smooth scaling may hand back another pixel format; the conversion makes the rows copied
    // below RGB32.
    QImage scaled = source.scaled(width, height, Qt::IgnoreAspectRatio,
                                  fit == Fit::Smooth ? Qt::SmoothTransformation : Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    OverlayFrame out;
    out.width = scaled.width();
    out.height = scaled.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width),
                    scaled.constScanLine(y), static_cast<std::size_t>(out.width) * 4);
    return std::make_shared<const OverlayFrame>(std::move(out));
}

}  // namespace vantaro
