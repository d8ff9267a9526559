// Digital zoom: which part of a picture a video window shows for a zoom value.
// Zoom z (0..99) keeps the centre (100 - z) % of the width and cuts the height in
// the same proportion, computed in double precision and truncated, exactly as the
// video window puts it on the renderer's source rectangle.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

struct TZoomSource {
    LONG Left = 0;
    LONG Top = 0;
    LONG Width = 0;
    LONG Height = 0;
};

// The source rectangle for zoom `Value` on a Width × Height picture (both > 0).
TZoomSource ZoomSource(int Value, LONG Width, LONG Height);

}  // namespace vantaro
