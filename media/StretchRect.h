// Fitting a picture's proportions into a rectangle (letterbox placement).
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// The largest rectangle with the proportions of Image that fits in Target,
// centred in it. An image with a zero width or height has no proportions; the
// result is then Target itself.
RECT StretchRect(const RECT& Target, const RECT& Image);

}  // namespace vantaro
