// Monitors (MonitorList: the X server's monitors with their real origins) and which
// one a window is on.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};  // the whole monitor, screen coordinates
    RECT rcWork{};     // less panels and docks
    DWORD dwFlags = 0;
};

// The monitor the window is (mostly) on; for a window on none, as `flags` say.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

// Number of monitors and the monitor at `index` (0: the primary one), for listing.
int GetMonitorCount();
HMONITOR GetMonitorAt(int index);

}  // namespace vantaro
