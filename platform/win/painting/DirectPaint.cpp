/*
 * Paints window content straight into X windows over the toolkit's own connection, past its back
 * buffer. SetPaintsDirectly marks a top-level window, and ExposeFilter then turns exposures of the
 * windows inside it into repaints. A DirectPainter serves one widget: its constructor finds the X
 * window, and Fill, PutOverlay and Put take rectangles in the widget's coordinates. Put composes
 * rows with overlay video into a shared canvas, or strip by strip where the canvas will not do;
 * the destructor flushes the requests and asks for a larger canvas if it fell short.
 */
#include "platform/win/painting/DirectPaint.h"

#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/pixels/ServerPixels.h"
#include "platform/win/pixels/SharedCanvas.h"
#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/handles/WindowTable.h"
#include "platform/win/painting/WindowSurface.h"
#include "platform/win/system/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <X11/Xlib.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vantaro {

namespace {

struct Connection {
    xcb_connection_t* connection = nullptr;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    bool usable = false;  // 32-bit little-endian pixels at the root's depth
};

// The toolkit's X connection, with one graphics context for windows of the root's
// depth, made on first use.
Connection& X() {
    // Built once: an early return leaves `usable` false for the rest of the run, and
    // SetPaintsDirectly then refuses to turn a window on.
    static Connection x = [] {
        Connection made;
        made.connection = X11Connection();
        if (!made.connection) return made;
        const xcb_setup_t* setup = xcb_get_setup(made.connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (!screen) return made;
        made.depth = screen->root_depth;
        bool thirtyTwoBits = false;
        // Depth counts the bits that carry colour, not how a pixel is stored; the uint32 rows sent
        // here need 32 bits per pixel.
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            if (it.data->depth == made.depth) thirtyTwoBits = it.data->bits_per_pixel == 32;
        // xcb_put_image sends the bytes as they lie in memory, so the server must expect blue
        // first: 0x00RRGGBB is stored as BB GG RR 00.
        if (!thirtyTwoBits || made.depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return made;
        made.gc = xcb_generate_id(made.connection);
        // Without this, copies made with the GC would bring back GraphicsExpose or NoExpose
        // events.
        const std::uint32_t noExposures = 0;
        xcb_create_gc(made.connection, made.gc, screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        made.usable = true;
        return made;
    }();
    return x;
}

// An Xlib GC for windows of the root's depth, for the shared canvas's puts.
GC CanvasGc() {
    static GC gc = X11Display() ? XCreateGC(X11Display(), X11RootWindow(), 0, nullptr) : nullptr;
    return gc;
}

// Composes `height` rows of `width` pixels into `out`, with overlay video where the
// rows hold the key.
void ComposeRows(const std::uint32_t* rows, std::ptrdiff_t rowStride, std::uint32_t* out, std::ptrdiff_t outStride,
                 int width, int height, POINT origin) {
    const OverlayCompositor& compositor = OverlayCompositor::Instance();
    if (compositor.Touches(RECT{origin.x, origin.y, origin.x + width, origin.y + height})) {
        compositor.ComposeInto(rows, rowStride, out, outStride, width, height, origin);
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(reinterpret_cast<unsigned char*>(out) + outStride * y,
                    reinterpret_cast<const unsigned char*>(rows) + rowStride * y, static_cast<std::size_t>(width) * 4);
}

// The toolkit paints a window inside one that paints on screen only through its
// back buffer, never on its own: the exposures of such windows are turned into
// updates here, which the window then paints itself (HostWidget).
class ExposeFilter : public QAbstractNativeEventFilter {
public:
    // Returns false throughout, so the toolkit still gets the event.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The mask drops the bit that marks an event sent by a client, so such an exposure counts
        // too.
        if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        QWidget* widget = QWidget::find(expose->window);
        if (!widget || widget->isWindow() || !PaintsDirectly(*widget)) return false;
        if (WindowSurface* window = FindWindowSurface(HandleFromWidgetProperty(widget)))
            window->Repaint(QRect(expose->x, expose->y, expose->width, expose->height));
        return false;
    }
};

}  // namespace

bool SetPaintsDirectly(HWND topLevel, bool on) {
    WindowRecord* record = FindWindowRecord(topLevel);
    QWidget* widget = record ? record->widget.data() : nullptr;
    if (!widget || !widget->isWindow()) return false;
    // X draws in device pixels: on a scaled screen the toolkit's buffer stays.
    if (on && (!X().usable || widget->devicePixelRatioF() != 1.0)) return false;
    if (on) {
        // Left installed when a window is turned off; the filter's own PaintsDirectly check then
        // lets that window's exposures by.
        static ExposeFilter* filter = [] {
            auto* made = new ExposeFilter;  // lives as long as the application
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        (void)filter;
    }
    widget->setAttribute(Qt::WA_PaintOnScreen, on);
    return true;
}

bool PaintsDirectly(const QWidget& widget) {
    // The mark is read from the top-level window, so a widget inside follows it without being
    // marked.
    const QWidget* top = widget.window();
    return top && top->testAttribute(Qt::WA_PaintOnScreen) && X().usable;
}

DirectPainter::DirectPainter(const QWidget& widget) : widget_(widget) {
    // Returning before window_ is set leaves the painter idle, as its methods test window_ first.
    if (!X().usable) return;
    // internalWinId does not create an X window, as winId would. A widget without one draws into
    // its nearest native ancestor: placed at (30, 40) in it, a part at x 5 lands at x 35.
    const QWidget* native = widget.internalWinId() ? &widget : widget.nativeParentWidget();
    if (!native || !native->internalWinId()) return;
    window_ = static_cast<std::uint32_t>(native->internalWinId());
    offset_ = widget.mapTo(native, QPoint(0, 0));
    screenOrigin_ = widget.mapToGlobal(QPoint(0, 0));
}

DirectPainter::~DirectPainter() {
    if (!window_) return;
    // xcb buffers requests, so without a flush the picture could wait for later traffic.
    xcb_flush(X().connection);
    if (short_) SharedCanvas::Instance().GrowSoon(neededWidth_, neededRows_);
}

void DirectPainter::Fill(const QRect& part, std::uint32_t pixel) {
    if (!window_ || part.isEmpty()) return;
    Connection& x = X();
    const std::uint32_t foreground = pixel & 0x00FFFFFFu;
    xcb_change_gc(x.connection, x.gc, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t rect{static_cast<std::int16_t>(part.x() + offset_.x()),
                               static_cast<std::int16_t>(part.y() + offset_.y()),
                               static_cast<std::uint16_t>(part.width()), static_cast<std::uint16_t>(part.height())};
    xcb_poly_fill_rectangle(x.connection, window_, x.gc, 1, &rect);
}

bool DirectPainter::PutOverlay(const QRect& part, COLORREF key) {
    if (!window_ || part.isEmpty()) return false;
    struct Target {
        std::uint32_t window;
        std::uint32_t gc;
        QRect at;  // in the X window
    } target{window_, X().gc, part.translated(offset_)};
    // QRect::right() is the last column inside, while the RECT's right edge is one past it: x 10
    // and width 100 give 109 and 110.
    const RECT onScreen{screenOrigin_.x() + part.x(), screenOrigin_.y() + part.y(), screenOrigin_.x() + part.right() + 1,
                        screenOrigin_.y() + part.bottom() + 1};
    // `put` captures nothing and reaches `target` through `context`; `target` is a local, so the
    // pointer must not be kept after PutFrameDirectly returns.
    auto put = [](void* context, const OverlayFrame& frame, int x, int y) {
        const auto& t = *static_cast<const Target*>(context);
        return PutServerPixels(frame.pixels.data(), frame.width, frame.height, x, y, t.at.width(), t.at.height(),
                               t.window, t.gc, t.at.x(), t.at.y());
    };
    return OverlayCompositor::Instance().PutFrameDirectly(onScreen, key, put, &target);
}

void DirectPainter::Put(const QRect& part, const std::uint32_t* rows, std::ptrdiff_t rowStride) {
    if (!window_ || part.isEmpty()) return;
    Connection& x = X();
    const int width = part.width();
    const POINT partOrigin{screenOrigin_.x() + part.x(), screenOrigin_.y() + part.y()};
    // Parts are stacked in the canvas, so the need is the widest part by the sum of the rows:
    // 800×100 and 600×200 need 800×300.
    neededWidth_ = std::max(neededWidth_, width);
    neededRows_ += part.height();
    SharedCanvas& canvas = SharedCanvas::Instance();
    if (canvas.Holds(width, part.height()) && CanvasGc()) {
        // Rows already put must stay unchanged until the server has read them, so parts go below
        // one another, and a new round starts at row 0 when the rest is too short. With 1000 rows,
        // parts of 600 and 300 start at rows 0 and 600; one of 200 would end at 1100 and needs a
        // new round.
        if (!canvas_ || canvasRow_ + part.height() > canvas.Rows()) {
            // Another round this paint: a canvas holding all the parts would do.
            if (canvas_) short_ = true;
            // The server has read what went before once this returns.
            canvas_ = canvas.Prepare(width, part.height());
            canvasRow_ = 0;
        }
        // Without a canvas from Prepare the part goes out in strips instead.
        if (canvas_) {
            const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(canvas.Stride()) * 4;
            ComposeRows(rows, rowStride, canvas_ + static_cast<std::ptrdiff_t>(canvasRow_) * canvas.Stride(), stride,
                        width, part.height(), partOrigin);
            canvas.Put(window_, CanvasGc(), 0, canvasRow_, part.x() + offset_.x(), part.y() + offset_.y(), width,
                       part.height());
            canvasRow_ += part.height();
            return;
        }
    }
    short_ = true;
    const int stripRows = SharedCanvas::StripRows(width);
    std::uint32_t* strip = canvas.Strip(width);
    // With strips of 100 rows, a part of 250 goes out as 100, 100 and 50. The one buffer can be
    // refilled at once, as xcb has copied or written out the data when xcb_put_image returns.
    for (int top = 0; top < part.height(); top += stripRows) {
        const int height = std::min(stripRows, part.height() - top);
        const auto* source = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(rows) +
                                                                     rowStride * top);
        ComposeRows(source, rowStride, strip, static_cast<std::ptrdiff_t>(width) * 4, width, height,
                    POINT{partOrigin.x, partOrigin.y + top});
        xcb_put_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, x.gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::int16_t>(part.x() + offset_.x()),
                      static_cast<std::int16_t>(part.y() + offset_.y() + top), 0, x.depth,
                      static_cast<std::uint32_t>(static_cast<std::size_t>(width) * height * 4),
                      reinterpret_cast<const std::uint8_t*>(strip));
    }
}

}  // namespace vantaro
