/*
 * Makes drawing objects by kind: a bitmap as an RGB32 image filled black, a brush as just its
 * colour.
 */
#include "GdiObject.h"

namespace vantaro {

GdiObject GdiObject::Bitmap(int width, int height) {
    GdiObject object(Kind::Bitmap);
    object.image = QImage(width, height, QImage::Format_RGB32);
    object.image.fill(Qt::black);
    return object;
}

GdiObject GdiObject::Brush(COLORREF colour) {
    GdiObject object(Kind::Brush);
    object.colour = colour;
    return object;
}

}  // namespace vantaro
