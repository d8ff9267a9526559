#include "platform/win/handles/WindowRecord.h"

#include "platform/win/painting/DirectPaint.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/pixels/PixelBuffers.h"
#include "platform/win/painting/SystemColors.h"

#include <QPainter>
#include <QTimer>

#include <utility>

namespace vantaro {

WindowRecord::WindowRecord(WindowKind k, std::string cls, std::string text, WNDPROC p)
    : kind(k), className(std::move(cls)), caption(std::move(text)), proc(std::move(p)),
      background(GetSysColor(COLOR_BTNFACE)) {}

WindowRecord::~WindowRecord() { StopTimers(); }

void WindowRecord::StopTimers() {
    for (auto& [timerId, timer] : timers) {
        timer->stop();
        timer->deleteLater();
    }
    timers.clear();
}

QRect WindowRecord::ClientArea() const { return widget ? widget->rect() : surface.rect(); }

QImage WindowRecord::NewSurface(int width, int height, COLORREF colour) const {
    QImage next = NewRgb32Image(width, height);
    if (!next.isNull()) next.fill(SurfacePixel(colour));
    return next;
}

QImage& WindowRecord::Surface() {
    if (surface.isNull() && IsHost()) {
        const QRect area = ClientArea();
        if (!area.isEmpty()) surface = solid.ToSurface(area, background);
        solid.Clear();
    }
    return surface;
}

bool WindowRecord::CanBeSeen() const {
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

bool WindowRecord::TakeSolidFill(const QRect& area, COLORREF colour) {
    if (!IsHost() || !surface.isNull()) return false;
    const QRect client = ClientArea();
    // A window that paints the same fills again each time (inside or outside a paint)
    // asks for no repaint: nothing on screen changes.
    const bool unchanged = solid.Shows(area, colour, client, background);
    if (!solid.Add(area, colour, client)) return false;
    if (!unchanged) SurfaceChanged(area.intersected(client));
    return true;
}

void WindowRecord::ResizeSurface(int width, int height) {
    solid.Clear();  // it held for the old size only
    if (!IsHost() || surface.isNull() || width < 0 || height < 0) return;
    if (surface.width() == width && surface.height() == height) return;
    if (!CanBeSeen()) {
        surface = QImage();
        return;
    }
    QImage next = NewSurface(width, height, background);
    if (!next.isNull()) {
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, surface);
    }
    surface = std::move(next);
}

void WindowRecord::Invalidate(const QRegion& area, bool erase) {
    if (!IsHost() || !widget) return;
    QRegion clipped = area.intersected(ClientArea());
    if (clipped.isEmpty()) return;
    invalid += clipped;
    eraseQueued = eraseQueued || erase;
    Repaint(clipped);
}

void WindowRecord::SurfaceChanged(const QRect& area) {
    if (!IsHost() || !widget) return;
    if (inPaint) {
        drawnInPaint += area;
        return;
    }
    Repaint(area);
}

void WindowRecord::Repaint(const QRegion& area) {
    if (!widget || area.isEmpty()) return;
    if (PaintsDirectly(*widget)) repaintAsked += area;
    widget->update(area);
}

}  // namespace vantaro
