/*
 * Answers questions about a monitor by querying the system through its handle on each call, so no
 * geometry is cached.
 */
#include "Monitor.h"

namespace vantaro {

namespace {
MONITORINFO InfoOf(HMONITOR h) {
    MONITORINFO info;
    GetMonitorInfo(h, &info);
    return info;
}
}  // namespace

TRect TMonitor::BoundsRect() const { return InfoOf(FHandle).rcMonitor; }
TRect TMonitor::WorkareaRect() const { return InfoOf(FHandle).rcWork; }
int TMonitor::Width() const {
    TRect r = BoundsRect();
    // Right is exclusive: left 1920 and right 3840 give 1920.
    return r.right - r.left;
}
int TMonitor::Height() const {
    TRect r = BoundsRect();
    return r.bottom - r.top;
}
bool TMonitor::Primary() const { return (InfoOf(FHandle).dwFlags & MONITORINFOF_PRIMARY) != 0; }

}  // namespace vantaro
