// Whether a window manager runs on the display. Without one (a bare X server such as
// Xvfb) top-level windows get no frame, so forms draw their own caption and border to
// keep the outer size their settings give; with one, the manager's frame is used.
#pragma once

namespace vantaro {

// Asks the X server once (the _NET_SUPPORTING_WM_CHECK property of the root window);
// false off X11.
bool WindowManagerPresent();

}  // namespace vantaro
