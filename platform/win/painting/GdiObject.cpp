/*
 * Builds the two kinds of drawing object as plain values, which GdiTable::NewObject then moves
 * into its table under a new handle.
 */
#include "platform/win/painting/GdiObject.h"

#include "platform/win/pixels/PixelBuffers.h"

namespace vantaro {

GdiObject GdiObject::Bitmap(int width, int height) {
    GdiObject object(Kind::Bitmap);
    object.image = NewRgb32Image(width, height);
    object.image.fill(Qt::black);
    return object;
}

GdiObject GdiObject::Brush(COLORREF colour) {
    GdiObject object(Kind::Brush);
    object.colour = colour;
    return object;
}

}  // namespace vantaro
