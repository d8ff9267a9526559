/*
 * Walks the root's window tree two levels deep and collects the viewable windows whose type
 * property names the desktop type, in the order the server lists them. A top-level window is
 * tested first, and its direct children only when it is not a desktop window itself. Nothing is
 * cached, so the result describes the moment of the call and a window in it may already be gone.
 */
#include "platform/win/desktop/DesktopWindows.h"

#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantaro {

namespace {

bool HasDesktopType(Display* display, Window window, Atom typeAtom, Atom desktopAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // A window may list several types; the first 16 are read, and the desktop type counts at
    // whichever place it stands.
    if (XGetWindowProperty(display, window, typeAtom, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_ATOM && format == 32) {
        // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, hence Atom and
        // not a 32-bit integer.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == desktopAtom;
    }
    if (data) XFree(data);
    return found;
}

std::vector<Window> Children(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<DesktopWindow> FindDesktopWindows() {
    std::vector<DesktopWindow> found;
    Display* display = X11Display();
    if (!display) return found;
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    const Atom desktopAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", True);
    if (typeAtom == None || desktopAtom == None) return found;  // nobody has ever named the type
    // A window may go away while it is looked at; the errors that brings are expected.
    XSync(display, False);
    // The handler is process-wide; the sync above has already given errors of earlier requests to
    // the previous one.
    auto* previous = XSetErrorHandler(IgnoreErrors);
    const Window root = X11RootWindow();
    const int depth = DefaultDepth(display, DefaultScreen(display));
    auto consider = [&](Window window, const XWindowAttributes& a) {
        if (a.c_class != InputOutput || !HasDesktopType(display, window, typeAtom, desktopAtom)) return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        // Right and bottom are exclusive: 1920x1080 at x 1920 gives {1920, 0, 3840, 1080}.
        found.push_back(DesktopWindow{window, RECT{x, y, x + a.width, y + a.height}, a.depth == depth});
        return true;
    };
    auto viewable = [&](Window window, XWindowAttributes& a) {
        return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
    };
    for (Window top : Children(display, root)) {
        // This program's own windows are never desktop windows: each costs a few
        // round trips to the server, and the server may be slow to answer.
        if (QWidget::find(static_cast<WId>(top))) continue;
        XWindowAttributes a;
        // An unviewable window has no viewable children, so its subtree can be skipped.
        if (!viewable(top, a) || consider(top, a)) continue;
        for (Window inner : Children(display, top))  // a window manager's frame
            if (XWindowAttributes b; viewable(inner, b)) consider(inner, b);
    }
    // Errors of the search must reach IgnoreErrors before the previous handler returns, as Xlib's
    // default one ends the process.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

}  // namespace vantaro
