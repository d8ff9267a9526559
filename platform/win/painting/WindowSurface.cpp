/*
 * Keeps a window's picture in one of two forms, solid fills while those suffice or a client-sized
 * image once something asks for it, and turns changes into widget repaints. Surface() moves from
 * the first form to the second, and TakeSolidFill refuses once an image exists. Invalidate and
 * SurfaceChanged both lead to Repaint, except that drawing during a paint is only gathered in
 * drawnInPaint. Callers reach this state through FindWindowSurface, which makes it on first
 * request.
 */
#include "platform/win/painting/WindowSurface.h"

#include "platform/win/handles/PerWindow.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/painting/DirectPaint.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/pixels/PixelBuffers.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/system/GuiThread.h"

#include <QPainter>

#include <utility>

namespace vantaro {

namespace {

// The surfaces inside `screenArea` go on screen again (the overlay video in it changed).
void RepaintScreenArea(const RECT& screenArea);

// Made on first use and never deleted, so it outlasts static destruction at exit. The initialiser
// runs once, which also registers the compositor's repaint callback just once.
PerWindow<WindowSurface>& Surfaces() {
    static PerWindow<WindowSurface>& surfaces = [] () -> PerWindow<WindowSurface>& {
        auto* made = new PerWindow<WindowSurface>;
        OverlayCompositor::Instance().SetWindowRepaint(&RepaintScreenArea);
        return *made;
    }();
    return surfaces;
}

void RepaintScreenArea(const RECT& screenArea) {
    Surfaces().ForEach([&](HWND, WindowSurface& window) {
        QWidget* w = window.record.widget;
        if (!window.IsHost() || !w || !w->isVisible()) return;
        QPoint origin = w->mapToGlobal(QPoint(0, 0));
        RECT onScreen{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
        // Clipped in screen coordinates, then shifted to the client's: a 200 x 100 window at (100,
        // 50) and a screen area {250, 0, 400, 80} meet in {250, 50, 300, 80}, so (150, 0) sized 50
        // x 30 is repainted.
        RECT part = RectIntersection(onScreen, screenArea);
        if (!RectEmpty(part))
            window.Repaint(QRect(part.left - origin.x(), part.top - origin.y(), part.right - part.left, part.bottom - part.top));
    });
}

}  // namespace

WindowSurface::WindowSurface(WindowRecord& r) : record(r), background(GetSysColor(COLOR_BTNFACE)) {}

QRect WindowSurface::ClientArea() const { return record.widget ? record.widget->rect() : surface.rect(); }

QImage WindowSurface::NewSurface(int width, int height, COLORREF colour) const {
    QImage next = NewRgb32Image(width, height);
    if (!next.isNull()) next.fill(SurfacePixel(colour));
    return next;
}

QImage& WindowSurface::Surface() {
    if (surface.isNull() && IsHost()) {
        const QRect area = ClientArea();
        // The fills must go into the image before they are cleared below, or the picture so far
        // would be lost.
        if (!area.isEmpty()) surface = solid.ToSurface(area, background);
        solid.Clear();
    }
    return surface;
}

bool WindowSurface::CanBeSeen() const {
    QWidget* widget = record.widget;
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

bool WindowSurface::TakeSolidFill(const QRect& area, COLORREF colour) {
    if (!IsHost() || !surface.isNull()) return false;
    const QRect client = ClientArea();
    // A window that paints the same fills again each time (inside or outside a paint)
    // asks for no repaint: nothing on screen changes.
    const bool unchanged = solid.Shows(area, colour, client, background);
    // The comparison above has to come first, because Add puts this fill among those it looks at.
    if (!solid.Add(area, colour, client)) return false;
    if (!unchanged) SurfaceChanged(area.intersected(client));
    return true;
}

void WindowSurface::ResizeSurface(int width, int height) {
    solid.Clear();  // it held for the old size only
    if (!IsHost() || surface.isNull() || width < 0 || height < 0) return;
    if (surface.width() == width && surface.height() == height) return;
    // With the fills cleared too, the next Surface() starts from plain background.
    if (!CanBeSeen()) {
        surface = QImage();
        return;
    }
    QImage next = NewSurface(width, height, background);
    if (!next.isNull()) {
        QPainter painter(&next);
        // Source mode copies pixels instead of blending them. Growing from 300 x 200 to 400 x 150
        // keeps the left 300 x 150 and leaves 100 columns in the background colour.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, surface);
    }
    surface = std::move(next);
}

void WindowSurface::Invalidate(const QRegion& area, bool erase) {
    if (!IsHost() || !record.widget) return;
    QRegion clipped = area.intersected(ClientArea());
    if (clipped.isEmpty()) return;
    invalid += clipped;
    // Once queued, an erase is not cancelled by a later call without one.
    eraseQueued = eraseQueued || erase;
    Repaint(clipped);
}

void WindowSurface::SurfaceChanged(const QRect& area) {
    if (!IsHost() || !record.widget) return;
    if (inPaint) {
        drawnInPaint += area;
        return;
    }
    Repaint(area);
}

void WindowSurface::Repaint(const QRegion& area) {
    QWidget* widget = record.widget;
    if (!widget || area.isEmpty()) return;
    if (PaintsDirectly(*widget)) repaintAsked += area;
    widget->update(area);
}

WindowSurface* FindWindowSurface(HWND hwnd) {
    if (!hwnd || !IsGuiThread()) return nullptr;
    PerWindow<WindowSurface>& surfaces = Surfaces();
    if (WindowSurface* found = surfaces.Find(hwnd)) return found;
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? &surfaces.Get(hwnd, *record) : nullptr;
}

}  // namespace vantaro
