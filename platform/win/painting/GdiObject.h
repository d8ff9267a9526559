// A drawing object: an RGB32 bitmap or a solid brush.
#pragma once

#include "platform/com/Types.h"

#include <QImage>

namespace vantaro {

class GdiObject {
public:
    enum class Kind { Bitmap, Brush };

    static GdiObject Bitmap(int width, int height);
    static GdiObject Brush(COLORREF colour);

    Kind kind;
    QImage image;           // Bitmap
    COLORREF colour = 0;    // Brush
    int selections = 0;     // DCs it is selected into
    bool stock = false;     // shared default object, never freed

private:
    explicit GdiObject(Kind k) : kind(k) {}
};

}  // namespace vantaro
