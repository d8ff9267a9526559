#include "DigitalZoom.h"

#include <cmath>
#include <cstdint>

namespace vantaro {

TZoomSource ZoomSource(int Value, LONG Width, LONG Height) {
    const double W = Width, H = Height;
    const double ratio = H / W;
    // The product is taken as a 32-bit integer (it wraps only for absurd widths).
    const auto cut = static_cast<std::int32_t>(static_cast<std::int64_t>(Value) * Width);
    const double newW = W - cut / 100.0;
    const double newH = newW * ratio;
    // The height may come out just below the full height (352 × 240 at zoom 0 keeps
    // 239 lines): the product is truncated, not rounded.
    return TZoomSource{static_cast<LONG>(std::trunc((W - newW) / 2)), static_cast<LONG>(std::trunc((H - newH) / 2)),
                       static_cast<LONG>(std::trunc(newW)), static_cast<LONG>(std::trunc(newH))};
}

}  // namespace vantaro
