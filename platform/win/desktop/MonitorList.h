// The monitors of the display with their real places on the virtual desktop.
//
// On X11 they come from the server: the RandR monitor list where the server has
// one, unless Xinerama is active and reports more heads (a server with Xinerama
// over several screens, such as Xephyr +xinerama, reports a single RandR monitor
// that covers only the first head); else Xinerama's heads; else the toolkit's
// screens. The list is read once and again whenever the toolkit hears of a change
// of screens. GUI thread only.
#pragma once

#include "platform/com/Types.h"

#include <vector>

namespace vantaro {

struct MonitorArea {
    RECT bounds{};
    RECT work{};  // less panels, where the desktop says so; else the bounds
    bool primary = false;
};

// The monitors, the primary one marked (exactly one when there are any).
const std::vector<MonitorArea>& ListMonitors();
// Reads the list again at the next call.
void ForgetMonitors();

}  // namespace vantaro
