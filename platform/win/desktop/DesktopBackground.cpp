/*
 * Reads, sets and restores the background of the X root window. Apply tries the wallpaper named in
 * the registry store and falls back to a plain colour. Each way of setting it changes the root's
 * background, clears the root to show it, updates the two root pixmap properties, frees a pixmap
 * made here earlier if it is no longer used, and tells DesktopOverlay whether there is a plain
 * colour to key. Current and PutBack let a caller save the published pixmaps and show them again.
 */
#include "platform/win/desktop/DesktopBackground.h"

#include "platform/win/desktop/DesktopOverlay.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/system/X11Display.h"

#include <QImage>
#include <QPainter>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <vector>

namespace vantaro {

namespace {

constexpr const char* kRootPixmap = "_XROOTPMAP_ID";
constexpr const char* kSetRootPixmap = "ESETROOT_PMAP_ID";

// A COLORREF has red in its low byte, the pixel has it in the third: RGB(255, 128, 0) is 0x0080FF
// as a COLORREF and 0xFF8000 as a pixel. This relies on a root visual with eight bits per channel
// and red on top.
unsigned long PixelOf(COLORREF c) {
    return (static_cast<unsigned long>(GetRValue(c)) << 16) | (static_cast<unsigned long>(GetGValue(c)) << 8) |
           GetBValue(c);
}

COLORREF ColourOf(unsigned long pixel) {
    return RGB(static_cast<BYTE>((pixel >> 16) & 0xFF), static_cast<BYTE>((pixel >> 8) & 0xFF),
               static_cast<BYTE>(pixel & 0xFF));
}

struct Area {
    int x, y, w, h;
    // Right and bottom edges lie outside: x = 0 with w = 10 contains 9 but not 10.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The areas the root's mapped children cover.
std::vector<Area> CoveredAreas(Display* display, Window root) {
    std::vector<Area> areas;
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // On failure the list is empty, so the caller takes every point as uncovered.
    if (!XQueryTree(display, root, &rootOut, &parent, &children, &count)) return areas;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Unmapped and input-only windows hide nothing. X places a window by the outer corner of
        // its border and leaves the border out of its width, hence the border is added twice.
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput)
            areas.push_back(Area{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width});
    }
    if (children) XFree(children);
    return areas;
}

// The root's background at its top-left pixel, painted into a probe window (see
// ReadPlainColour). The probe lies below every other window and is redirected
// automatically, so that the server shows it only where it shows the root anyway.
std::optional<unsigned long> PaintedRootPixel(Display* display, Window root) {
    int event = 0, error = 0;
    // Without the Composite extension the probe cannot be kept out of sight; the caller then reads
    // an uncovered pixel instead.
    if (!XCompositeQueryExtension(display, &event, &error)) return std::nullopt;
    XSetWindowAttributes attributes;
    // ParentRelative has the server paint the probe with the root's own background, which needs
    // the parent's depth, hence CopyFromParent below. Override-redirect keeps the window manager
    // from framing the probe.
    attributes.background_pixmap = ParentRelative;
    attributes.override_redirect = True;
    const Window probe = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixmap | CWOverrideRedirect, &attributes);
    // Redirected before it is mapped, so its pixels go to storage of their own and can be read
    // even where other windows cover it.
    XCompositeRedirectWindow(display, probe, CompositeRedirectAutomatic);
    XLowerWindow(display, probe);
    XMapWindow(display, probe);  // the server paints its background now
    XImage* image = XGetImage(display, probe, 0, 0, 1, 1, AllPlanes, ZPixmap);
    // Destroyed before the image is tested, so that a failed read leaves no probe behind.
    XDestroyWindow(display, probe);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// A pixel of the root that no window covers (the first of a coarse grid).
std::optional<unsigned long> UncoveredRootPixel(Display* display, Window root) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const std::vector<Area> covered = CoveredAreas(display, root);
    for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 16; ++gx) {
            // The grid reaches both edges: at a width of 1920, gx = 0, 1 and 15 give x = 0, 127
            // and 1919.
            const int x = gx * (width - 1) / 15, y = gy * (height - 1) / 15;
            bool hidden = false;
            for (const Area& a : covered) hidden = hidden || a.Contains(x, y);
            if (hidden) continue;
            // Reading the root also returns the windows shown on it, so only a point outside all
            // covered areas gives the background.
            XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
            if (!image) return std::nullopt;
            const unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            return pixel;
        }
    }
    return std::nullopt;
}

}  // namespace

DesktopBackground& DesktopBackground::Instance() {
    static DesktopBackground background;
    return background;
}

std::optional<COLORREF> DesktopBackground::ReadPlainColour() const {
    Display* display = X11Display();
    // A published root pixmap means that a picture is shown, so there is no plain colour to
    // report.
    if (!display || RootPixmapProperty(kRootPixmap)) return std::nullopt;
    const Window root = X11RootWindow();
    // The probe comes first because it works even when windows cover the whole screen.
    std::optional<unsigned long> pixel = PaintedRootPixel(display, root);
    if (!pixel) pixel = UncoveredRootPixel(display, root);
    if (!pixel) return std::nullopt;
    return ColourOf(*pixel);
}

DesktopBackground::Published DesktopBackground::Current() const {
    // Zero stands for a property that is not set; PutBack refuses a zero root pixmap.
    return Published{RootPixmapProperty(kRootPixmap).value_or(0), RootPixmapProperty(kSetRootPixmap).value_or(0)};
}

void DesktopBackground::Apply() { Apply(GetSysColor(COLOR_BACKGROUND)); }

void DesktopBackground::Apply(COLORREF colour) {
    Display* display = X11Display();
    if (!display) return;
    std::string wallpaper;
    try {
        wallpaper = RegistryStore::CurrentUser().ReadString("Control Panel\\Desktop", "WallPaper").value_or("");
    } catch (const RegistryStoreError&) {
        wallpaper.clear();  // an unreadable store names no wallpaper; the colour still applies
    }
    // ShowImage returns false only before it has touched the root, so the plain colour starts from
    // an unchanged desktop.
    if (wallpaper.empty() || !ShowImage(colour, wallpaper)) ShowPlain(colour);
}

void DesktopBackground::ShowPlain(COLORREF colour) {
    Display* display = X11Display();
    const Window root = X11RootWindow();
    XSetWindowBackground(display, root, PixelOf(colour));
    // Setting a background does not repaint the window; clearing it does.
    XClearWindow(display, root);
    SetRootPixmapProperty(kRootPixmap, std::nullopt);
    SetRootPixmapProperty(kSetRootPixmap, std::nullopt);
    // Freed only after neither the root's background nor the properties name it, so that readers
    // of the properties do not find a dead pixmap.
    ForgetOwnPixmap();
    XFlush(display);
    DesktopOverlay::Instance().SetPlainColour(colour);
}

bool DesktopBackground::ShowImage(COLORREF colour, const std::string& path) {
    QImage picture(QString::fromStdString(path));
    if (picture.isNull()) return false;
    Display* display = X11Display();
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    QImage desktop(width, height, QImage::Format_RGB32);
    desktop.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    {
        QPainter painter(&desktop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < GetMonitorCount(); ++i) {
            MONITORINFO info;
            if (!GetMonitorInfo(GetMonitorAt(i), &info)) continue;
            const RECT& r = info.rcMonitor;
            // The picture is stretched to each monitor without keeping its proportions; screen
            // parts that belong to no monitor keep the colour.
            painter.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), picture);
        }
    }
    // The pixmap is made by a connection of its own that is closed with
    // RetainPermanent, so it outlives this program as published backgrounds do.
    Display* keeper = XOpenDisplay(DisplayString(display));
    if (!keeper) return false;
    const int depth = DefaultDepth(keeper, DefaultScreen(keeper));
    Pixmap pixmap = XCreatePixmap(keeper, DefaultRootWindow(keeper), static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), static_cast<unsigned>(depth));
    // Wraps the QImage's memory without copying it, so `desktop` must live until XPutImage has
    // sent the pixels.
    XImage* image = XCreateImage(keeper, DefaultVisual(keeper, DefaultScreen(keeper)), static_cast<unsigned>(depth),
                                 ZPixmap, 0, reinterpret_cast<char*>(desktop.bits()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, static_cast<int>(desktop.bytesPerLine()));
    GC gc = XCreateGC(keeper, pixmap, 0, nullptr);
    XPutImage(keeper, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr;  // the QImage owns the pixels
    XDestroyImage(image);
    XFreeGC(keeper, gc);
    XSetCloseDownMode(keeper, RetainPermanent);
    // Closing also waits for the server to handle the queued requests, so the pixmap exists before
    // the other connection names it.
    XCloseDisplay(keeper);

    const Window root = X11RootWindow();
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    SetRootPixmapProperty(kRootPixmap, pixmap);
    SetRootPixmapProperty(kSetRootPixmap, pixmap);
    // Must come before ownPixmap_ takes the new value: it frees the previous pixmap, and
    // afterwards it would free the one just shown.
    ForgetOwnPixmap();
    ownPixmap_ = pixmap;
    XFlush(display);
    DesktopOverlay::Instance().SetPlainColour(std::nullopt);
    return true;
}

void DesktopBackground::ForgetOwnPixmap() {
    if (!ownPixmap_) return;
    // Frees everything of the retained connection that made it: just that pixmap.
    XKillClient(X11Display(), ownPixmap_);
    ownPixmap_ = 0;
}

bool DesktopBackground::PutBack(const Published& published) {
    Display* display = X11Display();
    // The program that published the pixmap may have freed it since; in that case the desktop
    // stays as it is.
    if (!display || !published.rootPixmap || !PixmapExists(published.rootPixmap)) return false;
    const Window root = X11RootWindow();
    XSetWindowBackgroundPixmap(display, root, published.rootPixmap);
    XClearWindow(display, root);
    SetRootPixmapProperty(kRootPixmap, published.rootPixmap);
    SetRootPixmapProperty(kSetRootPixmap,
                          published.setRootPixmap ? std::optional<Pixmap>(published.setRootPixmap) : std::nullopt);
    // If the pixmap put back is the one made here, it stays owned and is freed at a later change.
    if (ownPixmap_ != published.rootPixmap) ForgetOwnPixmap();
    XFlush(display);
    DesktopOverlay::Instance().SetPlainColour(std::nullopt);
    return true;
}

}  // namespace vantaro

namespace vantaro {

namespace {

// The system colours read the desktop's colour, and show a new one, through this
// service; it is set before main runs.
const bool desktopColourLinked = (SetDesktopColourLink({[] { return DesktopBackground::Instance().ReadPlainColour(); },
                                                        [](COLORREF colour) { DesktopBackground::Instance().Apply(colour); }}),
                                  true);

}  // namespace

}  // namespace vantaro
