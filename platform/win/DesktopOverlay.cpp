#include "DesktopOverlay.h"

#include "FreshPages.h"
#include "Gdi.h"
#include "ScreenRects.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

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

// The picture drawn onto the desktop, in memory the server reads directly
// (MIT-SHM) when it can, else sent with the request. Grows to the largest area drawn.
class DesktopOverlay::Canvas {
public:
    ~Canvas() { Release(); }

    // Pixels for an area of width × height; null when none can be had.
    std::uint32_t* Prepare(Display* display, int width, int height) {
        display_ = display;
        if (inFlight_) {
            // The server must have read the last picture before it changes; by the
            // next frame it has long done so, and this costs one round trip.
            XSync(display_, False);
            inFlight_ = false;
        }
        if (width > capacityWidth_ || height > capacityHeight_) {
            Release();
            capacityWidth_ = std::max(width, capacityWidth_);
            capacityHeight_ = std::max(height, capacityHeight_);
            if (!MakeShared()) plain_.assign(static_cast<std::size_t>(capacityWidth_) * capacityHeight_, 0);
        }
        stride_ = image_ ? image_->bytes_per_line / 4 : width;
        if (!image_) plain_.resize(static_cast<std::size_t>(width) * height);
        return image_ ? reinterpret_cast<std::uint32_t*>(image_->data) : plain_.data();
    }
    int Stride() const { return stride_; }  // pixels per row

    // Puts the part (x, y, width × height) of the prepared picture at (toX, toY) of
    // `target`; the server has it once the next Prepare returns.
    void Put(Drawable target, GC gc, int x, int y, int toX, int toY, int width, int height) {
        if (image_) {
            XShmPutImage(display_, target, gc, image_, x, y, toX, toY, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), False);
            XFlush(display_);
            inFlight_ = true;
            return;
        }
        const int screen = DefaultScreen(display_);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen),
                                     static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                                     reinterpret_cast<char*>(plain_.data()), static_cast<unsigned>(stride_),
                                     static_cast<unsigned>(plain_.size() / static_cast<std::size_t>(stride_)), 32,
                                     stride_ * 4);
        if (!image) return;
        XPutImage(display_, target, gc, image, x, y, toX, toY, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
        XFlush(display_);
    }

private:
    // The server maps shared memory it is handed as a file (MIT-SHM 1.2) a block of
    // pages per fault where it reads; a System V segment costs it a fault for every
    // page (about 20 ms for the first 1280×1024 picture on a virtual machine).
    bool MakeShared() {
        if (!XShmQueryExtension(display_)) return false;
        const int screen = DefaultScreen(display_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                 static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(capacityWidth_), static_cast<unsigned>(capacityHeight_));
        if (!image_) return false;
        bytes_ = static_cast<std::size_t>(image_->bytes_per_line) * image_->height;
        if (AttachFile() || AttachSegment()) {
            image_->data = shm_.shmaddr;
            // All pages at once rather than a fault per page while the first area is composed.
            PopulatePages(shm_.shmaddr, bytes_);
            attached_ = true;
            return true;
        }
        return Drop();
    }
    bool AttachFile() {
        int major = 0, minor = 0;
        Bool pixmaps = False;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection || !XShmQueryVersion(display_, &major, &minor, &pixmaps) || (major == 1 && minor < 2))
            return false;
        const int fd = memfd_create("vantaro-desktop", MFD_CLOEXEC);
        if (fd < 0) return false;
        void* memory = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0)
            memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return false;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        // The request takes the descriptor and closes it once sent.
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
        if (error) {
            free(error);
            munmap(memory, bytes_);
            return false;
        }
        shm_.shmseg = segment;
        shm_.shmid = -1;
        shm_.shmaddr = static_cast<char*>(memory);
        shm_.readOnly = True;
        mapped_ = true;
        return true;
    }
    bool AttachSegment() {
        shm_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
        if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
            shm_.shmaddr = nullptr;
            return false;
        }
        shm_.readOnly = True;
        if (!XShmAttach(display_, &shm_)) {
            shmdt(shm_.shmaddr);
            shm_.shmaddr = nullptr;
            return false;
        }
        XSync(display_, False);
        return true;
    }
    bool Drop() {
        if (shm_.shmaddr) {
            if (mapped_)
                munmap(shm_.shmaddr, bytes_);
            else
                shmdt(shm_.shmaddr);
        }
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
        shm_ = XShmSegmentInfo{};
        mapped_ = false;
        return false;
    }
    void Release() {
        if (attached_) XShmDetach(display_, &shm_);
        attached_ = false;
        Drop();
    }

    Display* display_ = nullptr;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
    bool mapped_ = false;  // shmaddr is a mapping of a file the server was handed
    std::size_t bytes_ = 0;
    bool inFlight_ = false;  // a shared picture the server may not have read yet
    std::vector<std::uint32_t> plain_;
    int capacityWidth_ = 0, capacityHeight_ = 0, stride_ = 0;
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
    if (!canvas_) canvas_ = std::make_unique<Canvas>();
    std::uint32_t* pixels = canvas_->Prepare(display, width, height);
    if (!pixels) return;
    const int stride = canvas_->Stride();
    const std::uint32_t plain = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(*colour_)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(*colour_)) << 8) | GetBValue(*colour_);
    for (int y = 0; y < height; ++y) std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, plain);
    if (!OverlayCompositor::Instance().Compose(pixels, static_cast<std::ptrdiff_t>(stride) * 4, width, height,
                                               POINT{area.left, area.top}))
        return;
    if (!gc_) {
        XGCValues values;
        values.subwindow_mode = ClipByChildren;  // never over a window
        gc_ = XCreateGC(display, X11RootWindow(), GCSubwindowMode, &values);
    }
    GC gc = static_cast<GC>(gc_);
    // The root, unless a desktop window hides all of the area; and the video's part
    // of each desktop window (the rest of the area is the key colour, which is not
    // what those windows show).
    bool hidden = false;
    for (Covered& c : covered_) {
        hidden = hidden || RectContains(c.window.screenRect, area);
        const RECT part = RectIntersection(video, c.window.screenRect);
        if (RectEmpty(part)) continue;
        canvas_->Put(c.window.window, gc, part.left - area.left, part.top - area.top,
                     part.left - c.window.screenRect.left, part.top - c.window.screenRect.top,
                     part.right - part.left, part.bottom - part.top);
        c.drawn = RectUnion(c.drawn, part);
    }
    if (!hidden) canvas_->Put(X11RootWindow(), gc, 0, 0, area.left, area.top, width, height);
    ++draws_;
}

}  // namespace vantaro
