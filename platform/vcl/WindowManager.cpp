/*
 * Looks for a window manager's mark on the root window and keeps the first answer.
 */
#include "WindowManager.h"

#include "platform/win/loop/Gui.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantaro {

namespace {

bool AskServer() {
    EnsureGui();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    // With True the name is only looked up, not created; None means no client ever interned it.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data);
    // Success alone is not enough: a missing property also gives it, with type None and count 0.
    bool present = status == Success && type == XA_WINDOW && count == 1 && data;
    if (data) XFree(data);
    return present;
}

}  // namespace

bool WindowManagerPresent() {
    // A manager started or ended later does not change this.
    static const bool present = AskServer();
    return present;
}

}  // namespace vantaro
