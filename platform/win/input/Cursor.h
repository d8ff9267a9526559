// The mouse cursor: its position on the screen and a show/hide counter.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

BOOL GetCursorPos(POINT* point);
// Moves the pointer (the window under it gets a mouse move, so cursor shape changes
// apply at once).
BOOL SetCursorPos(int x, int y);
// Increments (TRUE) or decrements (FALSE) the display counter and returns it; the
// cursor is hidden over our windows while the counter is below 0.
int ShowCursor(BOOL show);

}  // namespace vantaro
