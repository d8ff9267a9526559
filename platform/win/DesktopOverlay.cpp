#include "DesktopOverlay.h"

#include "Gdi.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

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
    const std::uint32_t plain = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(*colour_)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(*colour_)) << 8) | GetBValue(*colour_);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), plain);
    if (!OverlayCompositor::Instance().Compose(pixels.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height,
                                               POINT{area.left, area.top}))
        return;
    // Nothing of the desktop is keyed (another colour): leave it to the server.
    if (std::all_of(pixels.begin(), pixels.end(), [plain](std::uint32_t p) { return p == plain; })) return;
    const Window root = X11RootWindow();
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                 ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (!image) return;
    XGCValues values;
    values.subwindow_mode = ClipByChildren;  // never over a window
    GC gc = XCreateGC(display, root, GCSubwindowMode, &values);
    XPutImage(display, root, gc, image, 0, 0, area.left, area.top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(display, gc);
    XFlush(display);
    ++draws_;
}

}  // namespace vantaro
