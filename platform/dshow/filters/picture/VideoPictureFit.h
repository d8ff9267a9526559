// Where a picture lands in a destination of a given size, by aspect-ratio mode:
//   stretched  the source rectangle fills the destination;
//   letterbox  the source keeps its picture proportions, centred, as large as fits;
//              what it leaves free are black bars;
//   crop       the source keeps its proportions and fills the destination; what
//              overflows is cut from the source, centred.
// Letterbox uses exactly the arithmetic of the video window control's key rectangle
// (MulDiv rounding, centring truncated), so picture and key coincide to the pixel.
#pragma once

#include "platform/dshow/interfaces/VideoInterfaces.h"

namespace vantaro {

struct VideoPlacement {
    RECT crop{};  // part of the picture to show, picture pixels
    RECT into{};  // where it goes in the destination (0, 0, width, height)
};

// The largest rectangle with the proportions aspectX : aspectY that fits in `target`,
// centred. `target` itself when either aspect value is not positive.
RECT FitInside(const RECT& target, LONG aspectX, LONG aspectY);

// `source` is the shown part of a picture of videoWidth × videoHeight whose whole
// has the picture aspect ratio aspectX : aspectY.
VideoPlacement PlaceVideo(AM_ASPECT_RATIO_MODE mode, const RECT& source, int videoWidth, int videoHeight,
                          DWORD aspectX, DWORD aspectY, int width, int height);

}  // namespace vantaro
