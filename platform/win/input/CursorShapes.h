// The cursor shapes a window can show while the mouse is over it (SetWindowCursor),
// and their Qt cursor shapes.
#pragma once

#include <Qt>

namespace vantaro {

enum class CursorShape {
    Arrow, None, Cross, IBeam, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow,
    Wait, AppStarting, Help, HandPoint, No, Drag, HSplit, VSplit
};

Qt::CursorShape QtCursorShape(CursorShape shape);

}  // namespace vantaro
