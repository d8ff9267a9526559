// What the windowing layer keeps about one window itself: its handle and kind, class
// and caption, styles and slots, procedure and widget. The services keep their own
// state of a window keyed by its handle (PerWindow.h): timers, the cursor shape, the
// retained surface and pending paint. Records live in the WindowTable and are touched
// on the GUI thread only.
#pragma once

#include "platform/win/handles/WindowTypes.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace vantaro {

enum class WindowKind {
    Host,         // made by CreateWindowEx: a HostWidget with a retained surface
    Attached,     // a Qt widget given a handle by AttachWidget
    MessageOnly,  // AllocateHWnd: no widget
    Desktop       // the X root window
};

class WindowRecord {
public:
    WindowRecord(WindowKind kind, std::string className, std::string caption, WNDPROC proc);
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    WindowKind kind;
    HWND handle = nullptr;
    std::string className;
    std::string caption;
    DWORD style = 0;    // WS_VISIBLE and WS_DISABLED are read from the widget
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    WNDPROC proc;
    QPointer<QWidget> widget;
    bool destroying = false;
    bool styled = false;               // ApplyWindowStyles has run
    Qt::WindowFlags appliedFlags;      // what it asked Qt for last

    bool IsHost() const { return kind == WindowKind::Host; }
};

}  // namespace vantaro
