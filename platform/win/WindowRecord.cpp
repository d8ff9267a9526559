/*
 * Keeps a host window's retained picture and the areas still to be painted. Invalidate queues an
 * area for the window procedure to draw, while SurfaceChanged only shows pixels already drawn, or
 * collects their area while a paint is running.
 */
#include "WindowRecord.h"

#include "PixelBuffers.h"
#include "SystemColors.h"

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
        // Deleted later, so that a timer can be stopped from within its own timeout.
        timer->stop();
        timer->deleteLater();
    }
    timers.clear();
}

void WindowRecord::ResizeSurface(int width, int height) {
    if (!HasSurface() || width < 0 || height < 0) return;
    if (surface.width() == width && surface.height() == height) return;
    QImage next = NewRgb32Image(width, height);
    if (!next.isNull()) {
        QColor fill = background == 0xFFFFFFFF
                          ? QColor(0, 0, 0)
                          : QColor(GetRValue(background), GetGValue(background), GetBValue(background));
        // The new picture may hold a previous one's pixels, so it is filled before the old surface
        // is copied in.
        next.fill(fill);
        if (!surface.isNull()) {
            QPainter painter(&next);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, surface);
        }
    }
    surface = std::move(next);
}

void WindowRecord::Invalidate(const QRegion& area, bool erase) {
    if (!HasSurface() || !widget) return;
    QRegion clipped = area.intersected(QRect(0, 0, surface.width(), surface.height()));
    if (clipped.isEmpty()) return;
    invalid += clipped;
    // One request to erase holds for the whole queued area, even if later calls ask for none.
    eraseQueued = eraseQueued || erase;
    widget->update(clipped);
}

void WindowRecord::SurfaceChanged(const QRect& area) {
    if (!HasSurface() || !widget) return;
    if (inPaint) {
        drawnInPaint += area;
        return;
    }
    widget->update(area);
}

}  // namespace vantaro
