// A window's picture while it is nothing but a few rectangles of solid colour: its
// background with fills over it, later ones on top. A window keeps this instead of
// a retained surface until something else needs the picture, so a control that
// paints one colour around the overlay's key rectangle and the key colour inside it
// holds no picture of its (possibly a monitor's) size, and its paint writes each
// pixel once. GUI thread only, like the window record that owns it.
#pragma once

#include "platform/com/Types.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <utility>
#include <vector>

namespace vantaro {

class SolidFills {
public:
    // Beyond this many fills that still show, the window takes a surface instead.
    static constexpr std::size_t kMaxFills = 8;

    // Adds a fill of `area` clipped to `client`; fills it hides wholly are dropped.
    // False, with nothing changed, when too many fills would still show.
    bool Add(const QRect& area, COLORREF colour, const QRect& client);
    void Clear() { fills_.clear(); }
    bool Empty() const { return fills_.empty(); }

    // The part of `client` each colour shows on, the background's first; parts never
    // overlap and together cover `client`. Empty parts are left out.
    std::vector<std::pair<QRegion, COLORREF>> Parts(const QRect& client, COLORREF background) const;

    // Whether `area` (clipped to `client`) shows `colour` all over already, so that
    // filling it again changes nothing on screen.
    bool Shows(const QRect& area, COLORREF colour, const QRect& client, COLORREF background) const;

    // A surface of `client`'s size holding the same picture (null for an empty area).
    QImage ToSurface(const QRect& client, COLORREF background) const;

private:
    std::vector<std::pair<QRect, COLORREF>> fills_;
};

// The 32-bit pixel a surface holds for `colour` (black for CLR_NONE).
std::uint32_t SurfacePixel(COLORREF colour);

}  // namespace vantaro
