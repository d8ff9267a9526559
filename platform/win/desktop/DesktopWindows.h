// The windows in which desktop environments draw their desktop: a file manager's
// desktop, for example, is a window of type _NET_WM_WINDOW_TYPE_DESKTOP that lies
// over the root window, below every other window, and hides the root's background.
//
// They are found among the root's children (other programs' windows) and, under a
// window manager that puts each window into a frame of its own, among the children
// of those frames.
// GUI thread only; none are found off X11.
#pragma once

#include "platform/win/system/X11Display.h"

#include "platform/com/Types.h"

#include <vector>

namespace vantaro {

struct DesktopWindow {
    XWindowId window = 0;
    RECT screenRect{};  // where its inside lies on the screen
    bool sameDepth = false;  // of the screen's depth, so pictures of the screen's format fit it
};

// The mapped desktop windows now, bottom first.
std::vector<DesktopWindow> FindDesktopWindows();

}  // namespace vantaro
