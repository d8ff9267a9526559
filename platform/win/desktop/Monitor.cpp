/*
 * Names monitors by their place in ListMonitors and picks the one that an area of the screen
 * belongs to. Windows and points both become a rectangle for MonitorFromArea, which takes the
 * largest overlap and lets the flags decide when there is none. A handle holds no data: each use
 * looks it up in the current list, so after the list changes the same handle can mean another
 * monitor.
 */
#include "platform/win/desktop/Monitor.h"

#include "platform/win/desktop/MonitorList.h"
#include "platform/win/windows/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vantaro {

namespace {

// The handle is the list index plus one, so that null stays free for "no monitor": index 0 becomes
// handle 1. It must not be dereferenced.
HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1)); }

std::optional<std::size_t> IndexOf(HMONITOR monitor) {
    const auto value = reinterpret_cast<std::uintptr_t>(monitor);
    // Rejects null and handles beyond the present list, such as handle 3 when only two monitors
    // are left.
    if (value == 0 || value > ListMonitors().size()) return std::nullopt;
    return static_cast<std::size_t>(value - 1);
}

std::size_t PrimaryIndex() {
    const auto& list = ListMonitors();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].primary) return i;
    return 0;
}

long long Overlap(const RECT& a, const RECT& b) {
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared gap between two rectangles, 0 along an axis where they meet. An area from x 2000 to 2100
// beside a monitor from 0 to 1920 has dx = 80, adding 6400.
long long Distance(const RECT& area, const RECT& m) {
    const long long dx = std::max({0, m.left - area.right, area.left - m.right});
    const long long dy = std::max({0, m.top - area.bottom, area.top - m.bottom});
    return dx * dx + dy * dy;
}

HMONITOR MonitorFromArea(const RECT& area, DWORD flags) {
    const auto& list = ListMonitors();
    if (list.empty()) return nullptr;
    std::size_t best = 0;
    long long bestOverlap = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long long size = Overlap(list[i].bounds, area);
        // The strict comparison lets the earlier monitor win a tie and keeps bestOverlap at 0 when
        // nothing overlaps.
        if (size > bestOverlap) {
            bestOverlap = size;
            best = i;
        }
    }
    if (bestOverlap > 0) return HandleOf(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex());
    // -1 marks that nothing has been measured yet, since 0 is a valid distance.
    long long bestDistance = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long long d = Distance(area, list[i].bounds);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return HandleOf(best);
}

}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        if (flags == MONITOR_DEFAULTTONULL || ListMonitors().empty()) return nullptr;
        // Without a rectangle there is nothing to measure a distance from, so
        // MONITOR_DEFAULTTONEAREST gets the primary monitor too.
        return HandleOf(PrimaryIndex());
    }
    // An empty window is widened to one pixel; with no area it could not overlap the monitor it
    // lies on.
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return MonitorFromArea(r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    return MonitorFromArea(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    const auto index = IndexOf(monitor);
    if (!info || !index) return FALSE;
    const MonitorArea& area = ListMonitors()[*index];
    info->rcMonitor = area.bounds;
    info->rcWork = area.work;
    info->dwFlags = area.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetMonitorCount() { return static_cast<int>(ListMonitors().size()); }

HMONITOR GetMonitorAt(int index) {
    const auto& list = ListMonitors();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    // 0 is the primary monitor; the others follow in the server's order.
    const std::size_t primary = PrimaryIndex();
    if (index == 0) return HandleOf(primary);
    const auto i = static_cast<std::size_t>(index);
    // The primary was moved to the front, so the monitors before it shift up by one. With the
    // primary at 2, indexes 0, 1, 2, 3 give list places 2, 0, 1, 3.
    return HandleOf(i <= primary ? i - 1 : i);
}

}  // namespace vantaro
