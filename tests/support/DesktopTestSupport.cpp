/*
 * Changes the root window's background and reads back what is published there, each X function
 * over a connection it opens and closes itself. A published wallpaper outlives its connection, and
 * its pixmap id in two root properties is the link to it: PublishedRootPixmap reads the id and
 * ResetPlainDesktop uses it to free the pixmap. SetColourFromOutside works through a child process
 * instead, and SameOutside only compares images.
 */
#include "DesktopTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace vantaro::test {

namespace {

// An id of 0 removes the property, so readers find none rather than a pixmap 0.
void SetPixmapProperty(Display* d, const char* name, unsigned long id) {
    Atom atom = XInternAtom(d, name, False);
    if (id)
        XChangeProperty(d, DefaultRootWindow(d), atom, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&id), 1);
    else
        XDeleteProperty(d, DefaultRootWindow(d), atom);
}

}  // namespace

unsigned long PublishForeignWallpaper() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const int s = DefaultScreen(d);
    const int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    Pixmap pixmap = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  static_cast<unsigned>(DefaultDepth(d, s)));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    // Stripes one pixel apart in changing colours: any scaling or shift shows.
    for (int x = 0; x < w; ++x) {
        // Column 0 gets 0x000040 and column 1 gets 0x250BC0; the low byte alternates, so
        // neighbours always differ.
        XSetForeground(d, gc, ((x * 37u) & 0xFF) << 16 | ((x * 11u) & 0xFF) << 8 | (x & 1 ? 0xC0u : 0x40u));
        XDrawLine(d, pixmap, gc, x, 0, x, h - 1);
    }
    // Stripes alone look the same at any height; these dots make a vertical shift show. Row 3 has
    // its dot at x = 21.
    for (int y = 0; y < h; y += 3) {
        XSetForeground(d, gc, 0x00FF80u ^ static_cast<unsigned>(y));
        XDrawPoint(d, pixmap, gc, (y * 7) % w, y);
    }
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, DefaultRootWindow(d), pixmap);
    XClearWindow(d, DefaultRootWindow(d));
    SetPixmapProperty(d, "_XROOTPMAP_ID", pixmap);
    SetPixmapProperty(d, "ESETROOT_PMAP_ID", pixmap);
    // Must come before the close, or the server would free the pixmap with the connection.
    XSetCloseDownMode(d, RetainPermanent);
    XCloseDisplay(d);
    return pixmap;
}

unsigned long PublishedRootPixmap() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Atom atom = XInternAtom(d, "_XROOTPMAP_ID", True);
    unsigned long id = 0;
    if (atom != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1)
            id = *reinterpret_cast<unsigned long*>(data);
        if (data) XFree(data);
    }
    XCloseDisplay(d);
    return id;
}

bool SetColourFromOutside(unsigned long rgb) {
    // Seven characters and the terminating zero: 0x12AB becomes "#0012AB". The mask keeps it to
    // six digits.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06lX", rgb & 0xFFFFFFu);
    std::string program = "xsetroot", option = "-solid";
    char* argv[] = {program.data(), option.data(), colour, nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xsetroot", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ResetPlainDesktop(unsigned long rgb) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    // Read before the properties are deleted below, as the id is lost with them.
    const unsigned long published = PublishedRootPixmap();
    XSetWindowBackground(d, DefaultRootWindow(d), rgb);
    XClearWindow(d, DefaultRootWindow(d));
    SetPixmapProperty(d, "_XROOTPMAP_ID", 0);
    SetPixmapProperty(d, "ESETROOT_PMAP_ID", 0);
    // Given a resource of a closed RetainPermanent connection, XKillClient frees what that
    // connection left behind.
    if (published) XKillClient(d, published);
    XCloseDisplay(d);
}

bool SameOutside(const QImage& a, const QImage& b, int left, int top, int right, int bottom) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // The right and bottom edges are exclusive: with left 10 and right 20, column 20 is
            // compared.
            if (x >= left && x < right && y >= top && y < bottom) continue;
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    return true;
}

}  // namespace vantaro::test
