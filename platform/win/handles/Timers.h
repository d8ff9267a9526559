// Window timers: WM_TIMER (wParam the timer id) posted to the window every `elapse`
// milliseconds until KillTimer or the window's destruction. GUI thread only.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// Starts or restarts the timer `id` of the window; returns `id` (0 on failure).
UINT SetTimer(HWND hwnd, UINT id, UINT elapse);
BOOL KillTimer(HWND hwnd, UINT id);

}  // namespace vantaro
