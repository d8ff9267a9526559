/*
 * Builds the list of monitors from the first source that yields one and keeps it until a change of
 * screens. ListMonitors fills the cache through Read, which gathers the bounds, settles the
 * primary mark and then adds the work areas. WatchScreens ties the toolkit's signals to
 * ForgetMonitors, which only empties the cache; the next ListMonitors reads anew. A reference from
 * ListMonitors therefore must not be kept across a return to the event loop.
 */
#include "platform/win/desktop/MonitorList.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/system/X11Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <optional>

namespace vantaro {

namespace {

// Unset means "not read yet"; an empty list is a result like others and stays cached.
std::optional<std::vector<MonitorArea>> cached;

// Built from the width and height because QRect::right() is the last pixel inside, while a RECT's
// right edge lies just outside: left 0 and width 1920 give 1920, not 1919.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::vector<MonitorArea> FromRandR(Display* display) {
    std::vector<MonitorArea> list;
    int event = 0, error = 0, major = 0, minor = 0;
    // An empty list tells Read that this source has nothing to offer.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor)) return list;
    if (major < 1 || (major == 1 && minor < 5)) return list;  // monitors came with 1.5
    int count = 0;
    // True asks for active monitors only. The result may be null, which the loop condition covers,
    // and must be released with XRRFreeMonitors.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; monitors && i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        MonitorArea area;
        area.bounds = RECT{m.x, m.y, m.x + m.width, m.y + m.height};
        area.primary = m.primary != 0;
        list.push_back(area);
    }
    if (monitors) XRRFreeMonitors(monitors);
    return list;
}

std::vector<MonitorArea> FromXinerama(Display* display) {
    std::vector<MonitorArea> list;
    int event = 0, error = 0;
    if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display)) return list;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    for (int i = 0; heads && i < count; ++i) {
        MonitorArea area;
        area.bounds = RECT{heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                           heads[i].y_org + heads[i].height};
        area.primary = i == 0;  // Xinerama's first head is the primary one
        list.push_back(area);
    }
    if (heads) XFree(heads);
    return list;
}

std::vector<MonitorArea> FromToolkit() {
    std::vector<MonitorArea> list;
    // The screens can be asked for only once a QGuiApplication exists; a plain QCoreApplication
    // has none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return list;
    for (QScreen* screen : QGuiApplication::screens()) {
        MonitorArea area;
        area.bounds = ToRect(screen->geometry());
        area.primary = screen == QGuiApplication::primaryScreen();
        list.push_back(area);
    }
    return list;
}

// Work areas from the toolkit's screens of the same place; the bounds otherwise.
void AddWorkAreas(std::vector<MonitorArea>& list) {
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    for (MonitorArea& area : list) {
        area.work = area.bounds;
        if (!gui) continue;
        for (QScreen* screen : QGuiApplication::screens()) {
            const RECT g = ToRect(screen->geometry());
            // Only an exact match of all four edges counts. Where the toolkit reports scaled
            // geometry, no screen matches and the work area stays equal to the bounds.
            if (g.left == area.bounds.left && g.top == area.bounds.top && g.right == area.bounds.right &&
                g.bottom == area.bounds.bottom)
                area.work = ToRect(screen->availableGeometry());
        }
    }
}

std::vector<MonitorArea> Read() {
    std::vector<MonitorArea> list;
    if (Display* display = X11Display()) {
        list = FromRandR(display);
        std::vector<MonitorArea> heads = FromXinerama(display);
        // Xinerama replaces the RandR list only with strictly more heads; on a tie RandR stays,
        // and with it the primary mark the server gave.
        if (heads.size() > list.size()) list = std::move(heads);
    }
    if (list.empty()) list = FromToolkit();
    bool hasPrimary = false;
    for (const MonitorArea& area : list) hasPrimary = hasPrimary || area.primary;
    // RandR may name no primary monitor, yet callers count on one, so the first takes the mark.
    if (!hasPrimary && !list.empty()) list.front().primary = true;
    // Comes last because it needs the final bounds, whichever source they came from.
    AddWorkAreas(list);
    return list;
}

void WatchScreens() {
    static bool watching = false;
    // Before the GUI application exists nothing is marked as done, so a later read of the list
    // tries again.
    if (watching || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    watching = true;
    auto forget = [] { ForgetMonitors(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, forget);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, forget);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, forget);
    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::geometryChanged, qGuiApp, forget);
}

}  // namespace

const std::vector<MonitorArea>& ListMonitors() {
    if (!cached) {
        // The signals are connected before the list is read.
        WatchScreens();
        cached = Read();
    }
    return *cached;
}

void ForgetMonitors() { cached.reset(); }

}  // namespace vantaro
