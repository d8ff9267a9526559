// The cursor shapes a window can show while the mouse is over it (SetWindowCursor).
#pragma once

namespace vantaro {

enum class CursorShape {
    Arrow, None, Cross, IBeam, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow,
    Wait, AppStarting, Help, HandPoint, No, Drag, HSplit, VSplit
};

}  // namespace vantaro
