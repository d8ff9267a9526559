// What the painting service keeps for one window: its retained surface, its solid
// fills, its background colour and its pending paint. Every live window has one
// (made with the window, or when first asked for); it goes with the window's handle.
// GUI thread only.
#pragma once

#include "platform/win/handles/WindowRecord.h"
#include "platform/win/painting/SolidFills.h"
#include "platform/com/Types.h"

#include <QImage>
#include <QRegion>

namespace vantaro {

class WindowSurface {
public:
    explicit WindowSurface(WindowRecord& record);
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    WindowRecord& record;  // outlives this: the surface goes when the handle does

    // Retained surface (Host windows): client-sized RGB32 picture. It is made when
    // something needs it (a paint that shows part of the window, drawing through a DC),
    // so a window whose area is all covered by its children or by windows above it (a
    // borderless form's frame under its client, the window beneath a control that fills
    // it) keeps none; one resized while nothing of it can be seen gives it up again.
    QImage surface;
    // Without a surface: the picture as solid fills over the background (fills
    // through an unclipped DC), painted as they are or given to the surface when
    // one is made.
    SolidFills solid;
    COLORREF background = 0;
    QRegion invalid;         // waiting for WM_PAINT
    bool eraseQueued = false;
    bool erasedThisPaint = false;
    bool inPaint = false;
    QRegion paintArea;       // the area of the WM_PAINT being handled
    QRegion drawnInPaint;    // surface drawn through other DCs during WM_PAINT
    QRegion repaintAsked;    // asked to be shown again since the last paint (see Repaint)

    bool IsHost() const { return record.IsHost(); }
    // (0, 0, client width, client height).
    QRect ClientArea() const;
    // The surface, made at the client size from the solid fills (the background
    // colour where there are none) if there is none (a null image for an empty
    // client area).
    QImage& Surface();
    // Follows a new client size: a surface part of which can be seen keeps what fits
    // (new parts in the background colour); one that cannot be seen goes, to be made
    // again when needed.
    void ResizeSurface(int width, int height);
    // Whether any part of the window can show on screen now.
    bool CanBeSeen() const;
    // A fill of `area` (client coordinates) in `colour` through an unclipped DC,
    // kept as a solid fill when the window has no surface and few enough of them
    // show. False: draw it into the surface.
    bool TakeSolidFill(const QRect& area, COLORREF colour);
    // Marks an area for WM_PAINT and schedules the repaint.
    void Invalidate(const QRegion& area, bool erase);
    // The surface changed in `area` (client coordinates): show it at the next repaint.
    void SurfaceChanged(const QRect& area);
    // Has the widget repaint `area` (client coordinates) soon. The area is kept too:
    // the toolkit does not tell a window that paints straight onto the screen what it
    // is to paint again.
    void Repaint(const QRegion& area);

private:
    QImage NewSurface(int width, int height, COLORREF colour) const;
};

// The paint state of a live window, on the GUI thread; null otherwise.
WindowSurface* FindWindowSurface(HWND hwnd);

}  // namespace vantaro
