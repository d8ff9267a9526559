#include "platform/win/desktop/DesktopOverlay.h"

#include "platform/win/painting/Gdi.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/pixels/SharedCanvas.h"
#include "platform/win/system/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include <algorithm>
#include <vector>

namespace vantaro {

namespace {

// Its own program repaints an exposed part of a desktop window at its own pace;
// the video is drawn over it again once more after this long.
constexpr int kRedrawAfterOwnerMs = 100;
// Windows mapped, or the window manager's list of clients changed: the desktop
// windows are looked for again this long after the last such event, once per burst.
constexpr int kLookAgainAfterMs = 50;

// Asks the window's program (or the server, for a window background) to paint a
// part of it (screen coordinates) again.
void ExposeAgain(Display* display, const DesktopWindow& w, const RECT& part) {
    const RECT p = RectIntersection(part, w.screenRect);
    if (RectEmpty(p)) return;
    XClearArea(display, w.window, p.left - w.screenRect.left, p.top - w.screenRect.top,
               static_cast<unsigned>(p.right - p.left), static_cast<unsigned>(p.bottom - p.top), True);
}

}  // namespace

// Hears Expose events of the root window and of the desktop windows drawn on, on
// the GUI's connection, and draws the exposed parts again once the events of one
// burst are in; and notices a desktop window that goes away.
class DesktopOverlay::EventFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7F;
        DesktopOverlay& overlay = DesktopOverlay::Instance();
        if (kind == XCB_CONFIGURE_NOTIFY) {  // a desktop window moved or changed its size
            if (overlay.IsCovered(reinterpret_cast<xcb_configure_notify_event_t*>(event)->window))
                overlay.coveredKnown_ = false;
            return false;
        }
        if (kind == XCB_MAP_NOTIFY) {  // a window of the root's (or a manager's frame) came up
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Our own windows are never desktop windows (the host form comes and goes
            // with every switch).
            if (map->event == X11RootWindow() && !map->override_redirect && !QWidget::find(map->window))
                overlay.LookAgainSoon();
            return false;
        }
        if (kind == XCB_PROPERTY_NOTIFY) {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (property->window == X11RootWindow() && property->atom == overlay.clientListAtom_)
                overlay.LookAgainSoon();
            return false;
        }
        if (kind == XCB_DESTROY_NOTIFY || kind == XCB_UNMAP_NOTIFY) {
            const xcb_window_t window = kind == XCB_DESTROY_NOTIFY
                                            ? reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window
                                            : reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            if (overlay.IsCovered(window)) overlay.Forget(window);
            return false;
        }
        if (kind != XCB_EXPOSE) return false;
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        RECT r{expose->x, expose->y, expose->x + expose->width, expose->y + expose->height};
        if (expose->window != X11RootWindow()) {
            auto it = std::find_if(overlay.covered_.begin(), overlay.covered_.end(),
                                   [&](const Covered& c) { return c.window.window == expose->window; });
            if (it == overlay.covered_.end()) return false;
            const RECT origin = it->window.screenRect;
            r = RECT{r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
            QTimer::singleShot(kRedrawAfterOwnerMs, QCoreApplication::instance(),
                               [r] { DesktopOverlay::Instance().Draw(r); });
        }
        if (RectEmpty(pending_)) {
            pending_ = r;
            QTimer::singleShot(0, QCoreApplication::instance(), [this] {
                RECT area = pending_;
                pending_ = RECT{};
                DesktopOverlay::Instance().Draw(area);
            });
        } else {
            pending_ = RectUnion(pending_, r);
        }
        return false;
    }

private:
    RECT pending_{};
};

DesktopOverlay& DesktopOverlay::Instance() {
    // Lives as long as the process: the compositor may call it until the very end.
    static DesktopOverlay* overlay = new DesktopOverlay;
    return *overlay;
}

void DesktopOverlay::SetPlainColour(std::optional<COLORREF> colour) {
    // Another desktop (colour or picture): the desktop windows paint themselves again
    // where the video was, and are looked for anew once video is keyed again.
    if (colour != colour_) HandBackAll();
    colour_ = colour;
    Display* display = X11Display();
    if (!colour || registered_ || !display) return;
    registered_ = true;
    OverlayCompositor::Instance().AddTarget(this);
    // Expose events of the root, and the windows mapped on it and the manager's list
    // of clients (a desktop window that comes up while the video plays), added to
    // whatever the GUI's connection asked for.
    clientListAtom_ = XInternAtom(display, "_NET_CLIENT_LIST", False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, X11RootWindow(), &attributes))
        XSelectInput(display, X11RootWindow(),
                     attributes.your_event_mask | ExposureMask | SubstructureNotifyMask | PropertyChangeMask);
    filter_ = std::make_unique<EventFilter>();
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

void DesktopOverlay::OverlayChanged(const RECT& screenArea) { Draw(screenArea); }

void DesktopOverlay::RepaintDesktopWindows() {
    Display* display = X11Display();
    if (!display) return;
    for (const DesktopWindow& w : FindDesktopWindows()) ExposeAgain(display, w, w.screenRect);
    XFlush(display);
}

void DesktopOverlay::FindCovered() {
    Display* display = X11Display();
    std::vector<Covered> found;
    for (const DesktopWindow& w : FindDesktopWindows()) {
        if (!w.sameDepth) continue;  // our pictures have the screen's format
        auto known = std::find_if(covered_.begin(), covered_.end(),
                                  [&](const Covered& c) { return c.window.window == w.window; });
        found.push_back(Covered{w, known != covered_.end() ? known->drawn : RECT{}});
        if (known == covered_.end())  // its exposures, and whether it goes away
            XSelectInput(display, w.window, ExposureMask | StructureNotifyMask);
    }
    covered_ = std::move(found);
    coveredKnown_ = true;
}

void DesktopOverlay::HandBack(Covered& covered, const RECT& area, const RECT& video) {
    const RECT mine = RectIntersection(covered.drawn, area);
    if (RectEmpty(mine)) return;
    for (const RECT& part : RectsOutside(mine, video)) ExposeAgain(X11Display(), covered.window, part);
    // What is left of the drawing: the video's part, and whatever lay outside `area`.
    covered.drawn = RectContains(area, covered.drawn) ? RectIntersection(covered.drawn, video) : covered.drawn;
}

void DesktopOverlay::HandBackAll() {
    Display* display = X11Display();
    if (display) {
        for (const Covered& c : covered_) {
            if (!RectEmpty(c.drawn)) ExposeAgain(display, c.window, c.drawn);
            XSelectInput(display, c.window.window, NoEventMask);
        }
        XFlush(display);
    }
    covered_.clear();
    coveredKnown_ = false;
}

void DesktopOverlay::LookAgainSoon() {
    if (!colour_ || lookAgainQueued_) return;
    lookAgainQueued_ = true;
    QTimer::singleShot(kLookAgainAfterMs, QCoreApplication::instance(), [] { DesktopOverlay::Instance().LookAgain(); });
}

void DesktopOverlay::LookAgain() {
    lookAgainQueued_ = false;
    Display* display = X11Display();
    if (!colour_ || !display) return;
    const int screen = DefaultScreen(display);
    const RECT video = OverlayCompositor::Instance().KeyedArea(
        RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}, *colour_);
    if (RectEmpty(video)) return;
    const std::size_t before = covered_.size();
    std::vector<XWindowId> known;
    for (const Covered& c : covered_) known.push_back(c.window.window);
    FindCovered();
    const bool added = std::any_of(covered_.begin(), covered_.end(), [&](const Covered& c) {
        return std::find(known.begin(), known.end(), c.window.window) == known.end();
    });
    // A new desktop window hides the video drawn on what lies below it: drawn again
    // now, not only with the next frame (which, paused, may never come).
    if (added || covered_.size() != before) Draw(video);
}

bool DesktopOverlay::IsCovered(XWindowId window) const {
    return std::any_of(covered_.begin(), covered_.end(), [&](const Covered& c) { return c.window.window == window; });
}

void DesktopOverlay::Forget(XWindowId window) {
    covered_.erase(std::remove_if(covered_.begin(), covered_.end(),
                                  [&](const Covered& c) { return c.window.window == window; }),
                   covered_.end());
    coveredKnown_ = false;  // another may have taken its place
}

void DesktopOverlay::Draw(const RECT& screenArea) {
    Display* display = X11Display();
    if (!colour_ || !display) return;
    const int screen = DefaultScreen(display);
    const RECT area = RectIntersection(screenArea, RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    if (RectEmpty(area)) return;
    // Only video keyed by the desktop's colour shows on the desktop.
    const RECT video = OverlayCompositor::Instance().KeyedArea(area, *colour_);
    for (Covered& c : covered_) HandBack(c, area, video);
    if (RectEmpty(video)) {
        XFlush(display);
        return;
    }
    if (!coveredKnown_) FindCovered();
    const int width = area.right - area.left, height = area.bottom - area.top;
    const std::uint32_t plain = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(*colour_)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(*colour_)) << 8) | GetBValue(*colour_);
    if (!gc_) {
        XGCValues values;
        values.subwindow_mode = ClipByChildren;  // never over a window
        gc_ = XCreateGC(display, X11RootWindow(), GCSubwindowMode, &values);
    }
    SharedCanvas& canvas = SharedCanvas::Instance();
    if (!canvas.Holds(width, height)) {
        // The first picture of a new size goes out a few rows at a time: a shared
        // canvas of the monitor's size is new memory that this process and the server
        // touch for the first time, which would hold up the switch that shows it.
        DrawInStrips(area, video, plain);
        canvas.GrowSoon(width, height);
        ++draws_;
        return;
    }
    std::uint32_t* pixels = canvas.Prepare(width, height);
    if (!pixels) return;
    const int stride = canvas.Stride();
    // The desktop as it looks (its colour in every row), with video for its key,
    // written in one pass.
    plainRow_.assign(static_cast<std::size_t>(width), plain);
    if (!OverlayCompositor::Instance().ComposeInto(plainRow_.data(), 0, pixels, static_cast<std::ptrdiff_t>(stride) * 4,
                                                   width, height, POINT{area.left, area.top}))
        return;
    GC gc = static_cast<GC>(gc_);
    // The root, unless a desktop window hides all of the area; and the video's part
    // of each desktop window (the rest of the area is the key colour, which is not
    // what those windows show).
    bool hidden = false;
    for (Covered& c : covered_) {
        hidden = hidden || RectContains(c.window.screenRect, area);
        const RECT part = RectIntersection(video, c.window.screenRect);
        if (RectEmpty(part)) continue;
        canvas.Put(c.window.window, gc, part.left - area.left, part.top - area.top,
                     part.left - c.window.screenRect.left, part.top - c.window.screenRect.top,
                     part.right - part.left, part.bottom - part.top);
        c.drawn = RectUnion(c.drawn, part);
    }
    if (!hidden) canvas.Put(X11RootWindow(), gc, 0, 0, area.left, area.top, width, height);
    ++draws_;
}

void DesktopOverlay::DrawInStrips(const RECT& area, const RECT& video, std::uint32_t plain) {
    Display* display = X11Display();
    const int screen = DefaultScreen(display);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const int stripRows = SharedCanvas::StripRows(width);
    std::uint32_t* strip = SharedCanvas::Instance().Strip(width);
    plainRow_.assign(static_cast<std::size_t>(width), plain);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                 ZPixmap, 0, reinterpret_cast<char*>(strip), static_cast<unsigned>(width),
                                 static_cast<unsigned>(std::min(stripRows, height)), 32, width * 4);
    if (!image) return;
    GC gc = static_cast<GC>(gc_);
    const bool hidden = std::any_of(covered_.begin(), covered_.end(),
                                    [&](const Covered& c) { return RectContains(c.window.screenRect, area); });
    for (int top = 0; top < height; top += stripRows) {
        const int rows = std::min(stripRows, height - top);
        const RECT band{area.left, area.top + top, area.right, area.top + top + rows};
        OverlayCompositor::Instance().ComposeInto(plainRow_.data(), 0, strip,
                                                  static_cast<std::ptrdiff_t>(width) * 4, width, rows,
                                                  POINT{band.left, band.top});
        for (Covered& c : covered_) {
            const RECT part = RectIntersection(RectIntersection(video, c.window.screenRect), band);
            if (RectEmpty(part)) continue;
            XPutImage(display, c.window.window, gc, image, part.left - band.left, part.top - band.top,
                      part.left - c.window.screenRect.left, part.top - c.window.screenRect.top,
                      static_cast<unsigned>(part.right - part.left), static_cast<unsigned>(part.bottom - part.top));
            c.drawn = RectUnion(c.drawn, part);
        }
        if (!hidden)
            XPutImage(display, X11RootWindow(), gc, image, 0, 0, band.left, band.top, static_cast<unsigned>(width),
                      static_cast<unsigned>(rows));
    }
    image->data = nullptr;  // the strip is ours
    XDestroyImage(image);
    XFlush(display);
}

}  // namespace vantaro
