#include "platform/win/windows/HostWidget.h"

#include "platform/win/painting/DirectPaint.h"
#include "platform/win/pixels/FreshPages.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/painting/GdiTable.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/painting/SolidFills.h"
#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/painting/WindowSurface.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace vantaro {

namespace {

// Lets the procedure repaint what is invalid. Returns false when the window went away.
bool RunPaintMessages(HWND hwnd) {
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return false;
    if (record->invalid.isEmpty()) return true;
    record->paintArea = record->invalid;
    record->erasedThisPaint = false;
    record->inPaint = true;
    if (record->eraseQueued) {
        record->eraseQueued = false;
        HDC dc = GdiTable::Instance().NewWindowDC(hwnd, &record->paintArea);
        record->erasedThisPaint = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
        GdiTable::Instance().DeleteDC(dc);
        record = FindWindowSurface(hwnd);
        if (!record) return false;
    } else {
        record->erasedThisPaint = true;
    }
    SendMessage(hwnd, WM_PAINT, 0, 0);
    record = FindWindowSurface(hwnd);
    if (!record) return false;
    record->inPaint = false;
    record->invalid = QRegion();
    return true;
}

// The image a widget painter draws into, when `area` lands on it pixel for pixel in
// a 32-bit layout whose opaque pixels match the surface's: the raster back buffer of
// the top-level window, at the widget's offset. Null otherwise (scaled screens, other
// paint engines, other layouts).
QImage* PaintedImage(QPainter& painter, const QRect& area) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (image->devicePixelRatio() != 1.0 || painter.deviceTransform().type() > QTransform::TxTranslate) return nullptr;
    const QRect at = painter.deviceTransform().mapRect(area);
    if (!image->rect().contains(at)) return nullptr;
    return image;
}

// A back buffer the toolkit has just made (the first paint at a new size) has no
// pages yet: one call makes them all present, instead of a fault per page while
// the picture is composed into it.
void PopulateNewBuffer(QImage& image) {
    static std::array<std::pair<const uchar*, qsizetype>, 4> seen{};
    static std::size_t next = 0;
    const std::pair<const uchar*, qsizetype> buffer{image.constBits(), image.sizeInBytes()};
    if (std::find(seen.begin(), seen.end(), buffer) != seen.end()) return;
    seen[next++ % seen.size()] = buffer;
    PopulatePages(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
}

// Where the windows' video parts are composed when they cannot go straight into the
// back buffer, kept from one paint to the next: a new picture of a whole screen's
// size for every frame would cost far more than composing it. Grows to the largest
// area composed. GUI thread only.
QImage& ComposeBuffer(QSize size) {
    static QImage buffer;
    if (buffer.width() < size.width() || buffer.height() < size.height())
        buffer = QImage(std::max(buffer.width(), size.width()), std::max(buffer.height(), size.height()),
                        QImage::Format_RGB32);
    return buffer;
}

// One solid part of a window without a surface, on screen: composed with the overlay
// where one meets it (a single row of the colour stands for every row), else filled.
void PaintSolidPart(QPainter& painter, const QWidget& widget, const QRect& part, std::uint32_t pixel) {
    const OverlayCompositor& compositor = OverlayCompositor::Instance();
    const QPoint origin = widget.mapToGlobal(part.topLeft());
    const RECT onScreen{origin.x(), origin.y(), origin.x() + part.width(), origin.y() + part.height()};
    if (!compositor.Touches(onScreen)) {
        painter.fillRect(part, QColor::fromRgb(pixel));
        return;
    }
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(part.width()), pixel);
    if (QImage* target = PaintedImage(painter, part)) {
        const QRect at = painter.deviceTransform().mapRect(part);
        auto* out = reinterpret_cast<std::uint32_t*>(target->bits() + at.y() * target->bytesPerLine()) + at.x();
        compositor.ComposeInto(row.data(), 0, out, target->bytesPerLine(), part.width(), part.height(),
                               POINT{origin.x(), origin.y()});
        return;
    }
    QImage& composed = ComposeBuffer(part.size());
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(composed.scanLine(y), row.data(), row.size() * 4);
    compositor.Compose(reinterpret_cast<std::uint32_t*>(composed.bits()), composed.bytesPerLine(), part.width(),
                       part.height(), POINT{origin.x(), origin.y()});
    painter.drawImage(part.topLeft(), composed, QRect(QPoint(0, 0), part.size()));
}

// The part of `widget` that no window inside it or above it covers (ours paint
// opaquely), in its coordinates.
QRegion UncoveredPart(const QWidget& widget) {
    QRegion shown(widget.rect());
    for (const QObject* object : widget.children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && child->isVisible() && !child->isWindow()) shown -= child->geometry();
    }
    QPoint offset(0, 0);  // of the widget in the one looked at
    for (const QWidget* at = &widget; at && !at->isWindow() && !shown.isEmpty(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent) break;
        offset += at->pos();
        shown &= parent->rect().translated(-offset);
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(at)) + 1; i > 0 && i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && above->isVisible() && !above->isWindow()) shown -= above->geometry().translated(-offset);
        }
    }
    return shown;
}

// The paint of a window whose top-level window paints straight onto the screen:
// solid parts away from the overlay as fills, the rest composed and put.
void PaintDirectly(const QWidget& widget, const WindowSurface& record, const QRegion& region) {
    DirectPainter painter(widget);
    if (!painter.Ready()) return;
    const OverlayCompositor& compositor = OverlayCompositor::Instance();
    if (record.surface.isNull()) {
        for (const auto& [parts, colour] : record.solid.Parts(record.ClientArea(), record.background))
            for (const QRect& part : parts.intersected(region)) {
                const std::uint32_t pixel = SurfacePixel(colour);
                const QPoint origin = widget.mapToGlobal(part.topLeft());
                const RECT onScreen{origin.x(), origin.y(), origin.x() + part.width(), origin.y() + part.height()};
                // Video replaces only the key: a part in another colour (the bars
                // around the picture) stays what it is.
                if (!compositor.Touches(onScreen) || RectEmpty(compositor.KeyedArea(onScreen, colour))) {
                    painter.Fill(part, pixel);
                    continue;
                }
                if (painter.PutOverlay(part, colour)) continue;
                const std::vector<std::uint32_t> row(static_cast<std::size_t>(part.width()), pixel);
                painter.Put(part, row.data(), 0);
            }
        return;
    }
    const QImage& surface = record.surface;
    for (const QRect& area : region) {
        const QRect part = area.intersected(surface.rect());
        if (part.isEmpty()) continue;
        painter.Put(part, reinterpret_cast<const std::uint32_t*>(surface.constScanLine(part.y())) + part.x(),
                    surface.bytesPerLine());
    }
}

}  // namespace

HostWidget::HostWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

bool HostWidget::event(QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || isWindow() || !PaintsDirectly(*this)) return QWidget::event(event);
    // Inside a window that paints on screen the toolkit paints no child window
    // itself: the whole window is painted here (the region asked for is the
    // toolkit's to know).
    QWidget::event(event);
    // What was asked through the window's record; anything else (the toolkit's own
    // updates on showing and sizing) repaints all of it.
    QRegion asked;
    if (WindowSurface* record = FindWindowSurface(HandleFromWidgetProperty(this))) asked = std::exchange(record->repaintAsked, {});
    const QRegion shown = isVisible() ? UncoveredPart(*this) & (asked.isEmpty() ? QRegion(rect()) : asked) : QRegion();
    if (!shown.isEmpty()) {
        QPaintEvent paint{shown};
        paintEvent(&paint);
    }
    return true;
}

QPaintEngine* HostWidget::paintEngine() const {
    // Painting straight onto the screen: the toolkit is to paint nothing itself.
    return PaintsDirectly(*this) ? nullptr : QWidget::paintEngine();
}

void HostWidget::paintEvent(QPaintEvent* event) {
    HWND hwnd = HandleFromWidgetProperty(this);
    WindowSurface* seen = FindWindowSurface(hwnd);
    if (seen) seen->repaintAsked = QRegion();  // this paint shows it
    if (seen && seen->surface.isNull()) {
        // Part of the window shows and it has no surface (none yet, or given up while
        // nothing of it could be seen): it paints all of itself, as solid fills while
        // it only fills through unclipped DCs, else into a surface made on demand.
        seen->invalid = QRegion(seen->ClientArea());
        seen->eraseQueued = true;
    }
    if (!RunPaintMessages(hwnd)) return;
    WindowSurface* record = FindWindowSurface(hwnd);
    if (!record) return;

    // Surface drawn outside the painted area while WM_PAINT ran shows next time.
    QRegion late = record->drawnInPaint - event->region();
    record->drawnInPaint = QRegion();
    if (!late.isEmpty()) record->Repaint(late);

    if (PaintsDirectly(*this)) {
        PaintDirectly(*this, *record, event->region());
        return;
    }
    QPainter painter(this);
    if (QImage* target = PaintedImage(painter, event->rect())) PopulateNewBuffer(*target);
    if (record->surface.isNull()) {
        for (const auto& [region, colour] : record->solid.Parts(record->ClientArea(), record->background))
            for (const QRect& part : region.intersected(event->region()))
                PaintSolidPart(painter, *this, part, SurfacePixel(colour));
        return;
    }
    const OverlayCompositor& compositor = OverlayCompositor::Instance();
    for (const QRect& area : event->region()) {
        QRect part = area.intersected(record->surface.rect());
        if (part.isEmpty()) continue;
        QPoint origin = mapToGlobal(part.topLeft());
        RECT onScreen{origin.x(), origin.y(), origin.x() + part.width(), origin.y() + part.height()};
        if (!compositor.Touches(onScreen)) {
            painter.drawImage(part.topLeft(), record->surface, part);
        } else if (QImage* target = PaintedImage(painter, part)) {
            // Composed straight into the window's back buffer, in one pass.
            const QRect at = painter.deviceTransform().mapRect(part);
            auto* out = reinterpret_cast<std::uint32_t*>(target->bits() + at.y() * target->bytesPerLine()) + at.x();
            const QImage& surface = record->surface;
            const auto* in = reinterpret_cast<const std::uint32_t*>(surface.constScanLine(part.y())) + part.x();
            compositor.ComposeInto(in, surface.bytesPerLine(), out, target->bytesPerLine(), part.width(), part.height(),
                                   POINT{origin.x(), origin.y()});
        } else {
            QImage& composed = ComposeBuffer(part.size());
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(composed.scanLine(y), record->surface.constScanLine(part.top() + y) + part.left() * 4,
                            static_cast<std::size_t>(part.width()) * 4);
            compositor.Compose(reinterpret_cast<std::uint32_t*>(composed.bits()), composed.bytesPerLine(),
                               part.width(), part.height(), POINT{origin.x(), origin.y()});
            painter.drawImage(part.topLeft(), composed, QRect(QPoint(0, 0), part.size()));
        }
    }
}

}  // namespace vantaro
