// The screen saver's system command: when the X screen saver is about to start (its
// idle timeout, read through the MIT screen-saver extension), WM_SYSCOMMAND with
// SC_SCREENSAVE is sent to the window that has the keyboard focus in the active
// window of this program. DefWindowProc passes it on from a child to its parent;
// reaching the default handling of a top-level window lets the saver start. A
// window procedure that answers it without passing it on holds the saver off: the
// server's idle time is reset, which also keeps the monitor's power saving (DPMS,
// which counts the same idle time) from starting.
//
// The watch is a timer on the GUI thread that asks the server twice a second; it
// runs once started and does nothing off X11 or without the extension.
#pragma once

namespace vantaro {

class ScreenSaverWatch {
public:
    // Starts the watch (once; later calls do nothing). GUI thread.
    static void Start();
    // DefWindowProc's part: the command reached the default handling.
    static void DefaultHandled();
    // How many times the saver was held off (tests).
    static unsigned HeldOff();
};

}  // namespace vantaro
