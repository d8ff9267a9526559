// Geometry and message types of the framework, in the component model's names.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

using TRect = RECT;
using TPoint = POINT;

constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }
constexpr TRect Bounds(int Left, int Top, int Width, int Height) { return TRect{Left, Top, Left + Width, Top + Height}; }
constexpr TPoint Point(int X, int Y) { return TPoint{X, Y}; }

// A window message as a control's WndProc sees it; Result goes back to the sender.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

}  // namespace vantaro
