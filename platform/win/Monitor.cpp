/*
 * Maps monitor handles to Qt's screens: a handle is the screen's index in the current list plus
 * one, so null stands for no monitor and a handle means something only while that list stays the
 * same. Window and point lookups both become a search for the screen with the greatest overlap;
 * the flags matter only when nothing overlaps.
 */
#include "Monitor.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>

namespace vantaro {

namespace {

QList<QScreen*> Screens() {
    // Without a GUI application there are no screens to ask for; lookups then give null and the
    // count is 0.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    return QGuiApplication::screens();
}

HMONITOR HandleOf(int index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1)); }

// QRect::right() is the last column inside, RECT's right the first one outside: a screen 1920 wide
// at 0 ends at 1920, not 1919.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

HMONITOR Fallback(const QRect& area, DWORD flags) {
    QList<QScreen*> screens = Screens();
    if (screens.isEmpty() || flags == MONITOR_DEFAULTTONULL) return nullptr;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(static_cast<int>(screens.indexOf(primary)));
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < screens.size(); ++i) {
        QRect g = screens[i]->geometry();
        // The gap on each axis, 0 where the ranges meet; of equally near screens the first wins.
        long long dx = std::max({0, g.left() - area.right(), area.left() - g.right()});
        long long dy = std::max({0, g.top() - area.bottom(), area.top() - g.bottom()});
        long long d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return HandleOf(best);
}

HMONITOR MonitorFromArea(const QRect& area, DWORD flags) {
    QList<QScreen*> screens = Screens();
    int best = -1;
    long long bestOverlap = 0;
    for (int i = 0; i < screens.size(); ++i) {
        QRect overlap = screens[i]->geometry().intersected(area);
        long long size = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
        if (size > bestOverlap) {
            bestOverlap = size;
            best = i;
        }
    }
    return best >= 0 ? HandleOf(best) : Fallback(area, flags);
}

}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r{};
    // Without a rectangle nothing can be nearest, so that request becomes the primary monitor.
    if (!GetWindowRect(hwnd, &r)) return Fallback(QRect(), flags == MONITOR_DEFAULTTONEAREST ? MONITOR_DEFAULTTOPRIMARY : flags);
    // At least one pixel each way, so that an empty window still overlaps the screen it lies on.
    QRect area(r.left, r.top, std::max(1, r.right - r.left), std::max(1, r.bottom - r.top));
    return MonitorFromArea(area, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) { return MonitorFromArea(QRect(point.x, point.y, 1, 1), flags); }

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    QList<QScreen*> screens = Screens();
    auto index = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(monitor)) - 1;
    if (!info || index < 0 || index >= screens.size()) return FALSE;
    QScreen* screen = screens[static_cast<int>(index)];
    info->rcMonitor = ToRect(screen->geometry());
    info->rcWork = ToRect(screen->availableGeometry());
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetMonitorCount() { return static_cast<int>(Screens().size()); }

HMONITOR GetMonitorAt(int index) {
    QList<QScreen*> screens = Screens();
    if (index < 0 || index >= screens.size()) return nullptr;
    // Index 0 is the primary screen and the rest keep Qt's order: with the primary at 2, indices
    // 0, 1, 2, 3 give screens 2, 0, 1, 3.
    if (index == 0) return HandleOf(static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen())));
    int primary = static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen()));
    return HandleOf(index <= primary ? index - 1 : index);
}

}  // namespace vantaro
