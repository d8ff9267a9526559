/*
 * Borrows the toolkit's own X connection, looked up afresh on each call, and runs a few
 * root-window and pixmap requests on it. X11Display() is the gate for the Xlib functions: when it
 * gives null they return an empty answer or do nothing. The connection stays Qt's and is not
 * closed here.
 */
#include "platform/win/system/X11Display.h"

#include "platform/win/system/GuiThread.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantaro {

namespace {

// Stands in while PixmapExists asks about an id that may be stale; Xlib's default handler would
// end the process on that error.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplay* X11Display() {
    if (!GuiStarted() || !qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t* X11Connection() {
    if (!GuiStarted() || !qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

XWindowId X11RootWindow() {
    Display* display = X11Display();
    return display ? DefaultRootWindow(display) : 0;
}

std::string X11DisplayName() {
    Display* display = X11Display();
    return display ? DisplayString(display) : "";
}

std::optional<Pixmap> RootPixmapProperty(const char* name) {
    Display* display = X11Display();
    if (!display) return std::nullopt;
    // True asks only for an existing atom: a name nobody has interned cannot be a property, and
    // none is created by looking.
    Atom atom = XInternAtom(display, name, True);
    if (atom == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<Pixmap> result;
    // Xlib hands format 32 items over as unsigned long, even where that is 64 bits wide, hence the
    // cast below.
    if (XGetWindowProperty(display, X11RootWindow(), atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        result = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return result;
}

void SetRootPixmapProperty(const char* name, std::optional<Pixmap> value) {
    Display* display = X11Display();
    if (!display) return;
    Atom atom = XInternAtom(display, name, False);
    if (value) {
        unsigned long id = *value;
        XChangeProperty(display, X11RootWindow(), atom, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&id), 1);
    } else {
        XDeleteProperty(display, X11RootWindow(), atom);
    }
}

bool PixmapExists(Pixmap pixmap) {
    Display* display = X11Display();
    if (!display || pixmap == None) return false;
    // Errors of earlier requests reach the previous handler here; the handler is process-wide and
    // would otherwise swallow them.
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreErrors);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    Status ok = XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth);
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok != 0;
}

}  // namespace vantaro
