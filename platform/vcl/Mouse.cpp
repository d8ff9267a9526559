/*
 * Forwards the global Mouse to the system's cursor calls, asking afresh for each position.
 */
#include "Mouse.h"

#include "platform/win/input/Cursor.h"

namespace vantaro {

namespace {
TMouse gMouse;
}

TMouse* Mouse = &gMouse;

TPoint TMouse::CursorPos() const {
    TPoint p{};
    GetCursorPos(&p);
    return p;
}

// Qualified because the member's own name hides the free function.
void TMouse::SetCursorPos(TPoint Value) { vantaro::SetCursorPos(Value.x, Value.y); }

}  // namespace vantaro
