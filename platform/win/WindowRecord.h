// What the windowing layer keeps about one window: its handle, class and caption, styles,
// procedure, widget, retained surface and pending paint state. Records live in the
// WindowTable and are touched on the GUI thread only.
#pragma once

#include "Timers.h"
#include "WindowAttributes.h"
#include "WindowProc.h"
#include "platform/com/Types.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>
#include <string>

class QTimer;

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
    ~WindowRecord();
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
    CursorShape cursor = CursorShape::Arrow;
    std::map<UINT, QTimer*> timers;

    // Retained surface (Host windows): client-sized RGB32 picture.
    QImage surface;
    COLORREF background = 0;
    QRegion invalid;         // waiting for WM_PAINT
    bool eraseQueued = false;
    bool erasedThisPaint = false;
    bool inPaint = false;
    QRegion paintArea;       // the area of the WM_PAINT being handled
    QRegion drawnInPaint;    // surface drawn through other DCs during WM_PAINT

    bool HasSurface() const { return kind == WindowKind::Host; }
    // Resizes the surface keeping what fits; new parts start in the background colour.
    void ResizeSurface(int width, int height);
    // Marks an area for WM_PAINT and schedules the repaint.
    void Invalidate(const QRegion& area, bool erase);
    // The surface changed in `area` (client coordinates): show it at the next repaint.
    void SurfaceChanged(const QRect& area);
    void StopTimers();
};

}  // namespace vantaro
