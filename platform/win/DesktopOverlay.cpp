#include "DesktopOverlay.h"

#include "Gdi.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>

namespace vantaro {

// Hears the root window's Expose events on the GUI's connection and draws the
// exposed parts again once the events of one burst are in.
class DesktopOverlay::ExposeFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        if (expose->window != X11RootWindow()) return false;
        RECT r{expose->x, expose->y, expose->x + expose->width, expose->y + expose->height};
        if (pending_.right <= pending_.left) {
            pending_ = r;
            QTimer::singleShot(0, QCoreApplication::instance(), [this] {
                RECT area = pending_;
                pending_ = RECT{};
                DesktopOverlay::Instance().Draw(area);
            });
        } else {
            pending_ = RECT{std::min(pending_.left, r.left), std::min(pending_.top, r.top),
                            std::max(pending_.right, r.right), std::max(pending_.bottom, r.bottom)};
        }
        return false;
    }

private:
    RECT pending_{};
};

// The picture drawn onto the root window, in memory the server reads directly
// (MIT-SHM) when it can, else sent with the request. Grows to the largest area drawn.
class DesktopOverlay::Canvas {
public:
    ~Canvas() { Release(); }

    // Pixels for an area of width × height; null when none can be had.
    std::uint32_t* Prepare(Display* display, int width, int height) {
        display_ = display;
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

    void Put(Window root, GC gc, int x, int y, int width, int height) {
        if (image_) {
            XShmPutImage(display_, root, gc, image_, 0, 0, x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), False);
            XSync(display_, False);  // the server has read the pixels before they change
            return;
        }
        const int screen = DefaultScreen(display_);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen),
                                     static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                                     reinterpret_cast<char*>(plain_.data()), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 32, width * 4);
        if (!image) return;
        XPutImage(display_, root, gc, image, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
        XFlush(display_);
    }

private:
    bool MakeShared() {
        if (!XShmQueryExtension(display_)) return false;
        const int screen = DefaultScreen(display_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                 static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(capacityWidth_), static_cast<unsigned>(capacityHeight_));
        if (!image_) return false;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0) return Drop();
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
        if (shm_.shmaddr == reinterpret_cast<char*>(-1)) return Drop();
        shm_.readOnly = True;
        if (!XShmAttach(display_, &shm_)) return Drop();
        XSync(display_, False);
        attached_ = true;
        return true;
    }
    bool Drop() {
        if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
        shm_ = XShmSegmentInfo{};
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
    std::vector<std::uint32_t> plain_;
    int capacityWidth_ = 0, capacityHeight_ = 0, stride_ = 0;
};

DesktopOverlay& DesktopOverlay::Instance() {
    // Lives as long as the process: the compositor may call it until the very end.
    static DesktopOverlay* overlay = new DesktopOverlay;
    return *overlay;
}

void DesktopOverlay::SetPlainColour(std::optional<COLORREF> colour) {
    colour_ = colour;
    Display* display = X11Display();
    if (!colour || registered_ || !display) return;
    registered_ = true;
    OverlayCompositor::Instance().AddTarget(this);
    // Expose events of the root, added to whatever the GUI's connection asked for.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, X11RootWindow(), &attributes))
        XSelectInput(display, X11RootWindow(), attributes.your_event_mask | ExposureMask);
    filter_ = std::make_unique<ExposeFilter>();
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

void DesktopOverlay::OverlayChanged(const RECT& screenArea) { Draw(screenArea); }

void DesktopOverlay::Draw(const RECT& screenArea) {
    Display* display = X11Display();
    if (!colour_ || !display) return;
    const int screen = DefaultScreen(display);
    const RECT area{std::max(0, screenArea.left), std::max(0, screenArea.top),
                    std::min(DisplayWidth(display, screen), screenArea.right),
                    std::min(DisplayHeight(display, screen), screenArea.bottom)};
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    // Only video keyed by the desktop's colour shows on the desktop.
    if (!OverlayCompositor::Instance().TouchesWithKey(area, *colour_)) return;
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
    // Nothing of the desktop is keyed (another colour): leave it to the server.
    bool changed = false;
    for (int y = 0; y < height && !changed; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        changed = std::any_of(row, row + width, [plain](std::uint32_t p) { return p != plain; });
    }
    if (!changed) return;
    if (!gc_) {
        XGCValues values;
        values.subwindow_mode = ClipByChildren;  // never over a window
        gc_ = XCreateGC(display, X11RootWindow(), GCSubwindowMode, &values);
    }
    canvas_->Put(X11RootWindow(), static_cast<GC>(gc_), area.left, area.top, width, height);
    ++draws_;
}

}  // namespace vantaro
