/*
 * Works out what a short list of solid rectangles, stored oldest first, looks like where later
 * ones cover earlier ones. Add and Parts both walk it from the newest back, gathering the covered
 * region, so that only what still shows counts. Shows and ToSurface rest on the parts that Parts
 * returns.
 */
#include "platform/win/painting/SolidFills.h"

#include "platform/win/painting/Painting.h"
#include "platform/win/pixels/PixelBuffers.h"

#include <QColor>
#include <QPainter>

namespace vantaro {

std::uint32_t SurfacePixel(COLORREF colour) {
    // Tested first, because splitting CLR_NONE into channels would give white.
    if (colour == CLR_NONE) return qRgb(0, 0, 0);
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

bool SolidFills::Add(const QRect& area, COLORREF colour, const QRect& client) {
    const QRect part = area.intersected(client);
    if (part.isEmpty()) return true;
    colour &= 0x00FFFFFF;
    // Built aside, so that a refusal leaves the present fills as they were.
    std::vector<std::pair<QRect, COLORREF>> next;
    next.reserve(fills_.size() + 1);
    if (!part.contains(client)) {
        // Keep each earlier fill that some of still shows above everything after it.
        QRegion above(part);
        for (auto it = fills_.rbegin(); it != fills_.rend(); ++it) {
            // Inserting at the front restores the oldest-first order. Take A at (0,0) 10×10, B
            // over it at (0,0) 10×6 and a new part at (0,5) 10×5: B still shows five rows and
            // stays, while A is hidden by the two together and goes.
            if (!(QRegion(it->first) - above).isEmpty()) next.insert(next.begin(), *it);
            above += it->first;
        }
    }
    // The new fill counts too: with eight others still showing, it is refused.
    if (next.size() + 1 > kMaxFills) return false;
    next.emplace_back(part, colour);
    fills_ = std::move(next);
    return true;
}

std::vector<std::pair<QRegion, COLORREF>> SolidFills::Parts(const QRect& client, COLORREF background) const {
    std::vector<std::pair<QRegion, COLORREF>> parts;
    QRegion above;
    for (auto it = fills_.rbegin(); it != fills_.rend(); ++it) {
        const QRegion shows = QRegion(it->first.intersected(client)) - above;
        if (!shows.isEmpty()) parts.emplace_back(shows, it->second);
        above += it->first;
    }
    const QRegion rest = QRegion(client) - above;
    if (!rest.isEmpty()) parts.emplace_back(rest, background);
    return {parts.rbegin(), parts.rend()};
}

bool SolidFills::Shows(const QRect& area, COLORREF colour, const QRect& client, COLORREF background) const {
    QRegion rest(area.intersected(client));
    for (const auto& [region, shown] : Parts(client, background))
        if (shown == (colour & 0x00FFFFFF)) rest -= region;
    return rest.isEmpty();
}

QImage SolidFills::ToSurface(const QRect& client, COLORREF background) const {
    QImage surface = NewRgb32Image(client.width(), client.height());
    if (surface.isNull()) return surface;
    const auto parts = Parts(client, background);
    // Parts cover the client without gaps, so a single one is the whole picture and needs no
    // painter.
    if (parts.size() == 1) {
        surface.fill(SurfacePixel(parts.front().second));
        return surface;
    }
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const auto& [region, colour] : parts)
        for (const QRect& r : region) painter.fillRect(r, QColor::fromRgb(SurfacePixel(colour)));
    return surface;
}

}  // namespace vantaro
