/*
 * Works out which part of a picture to show and where it goes. PlaceVideo starts from the whole
 * source stretched over the destination, then changes just one rectangle: letterbox shrinks the
 * target through FitInside, and the remaining modes trim the crop. Nothing is kept between calls.
 */
#include "platform/dshow/filters/picture/VideoPictureFit.h"

#include "platform/com/MulDiv.h"

#include <cmath>
#include <numeric>

namespace vantaro {

RECT FitInside(const RECT& target, LONG aspectX, LONG aspectY) {
    const LONG rW = target.right - target.left;
    const LONG rH = target.bottom - target.top;
    LONG iW = aspectX;
    LONG iH = aspectY;
    if (iW <= 0 || iH <= 0 || rW <= 0 || rH <= 0) return target;
    // The side with the smaller scale limits the size: 16:9 in 400×300 gives 33.3 against 25, so
    // the width fills and the height becomes 225, with 37 rows above and 38 below.
    if (static_cast<double>(rH) / iH > static_cast<double>(rW) / iW) {
        iH = MulDiv(iH, rW, iW);
        iW = rW;
    } else {
        iW = MulDiv(iW, rH, iH);
        iH = rH;
    }
    const LONG left = target.left + (rW - iW) / 2;
    const LONG top = target.top + (rH - iH) / 2;
    return RECT{left, top, left + iW, top + iH};
}

VideoPlacement PlaceVideo(AM_ASPECT_RATIO_MODE mode, const RECT& source, int videoWidth, int videoHeight,
                          DWORD aspectX, DWORD aspectY, int width, int height) {
    VideoPlacement placement{source, RECT{0, 0, width, height}};
    const LONG srcW = source.right - source.left;
    const LONG srcH = source.bottom - source.top;
    if (mode == AM_ARMODE_STRETCHED || mode == AM_ARMODE_STRETCHED_AS_PRIMARY || srcW <= 0 || srcH <= 0 ||
        videoWidth <= 0 || videoHeight <= 0 || aspectX == 0 || aspectY == 0 || width <= 0 || height <= 0)
        return placement;

    // Proportions of the shown part: its pixels scaled by the picture's pixel shape.
    std::int64_t shownX = static_cast<std::int64_t>(srcW) * aspectX * videoHeight;
    std::int64_t shownY = static_cast<std::int64_t>(srcH) * aspectY * videoWidth;
    const std::int64_t g = std::gcd(shownX, shownY);
    shownX /= g;
    shownY /= g;
    // FitInside takes LONG values, so both terms are halved together, which keeps their ratio but
    // for truncation.
    while (shownX > 0x7FFFFFFF || shownY > 0x7FFFFFFF) {
        shownX /= 2;
        shownY /= 2;
    }
    // Halving can bring a very small term to zero; the stretched placement then stands.
    if (shownX <= 0 || shownY <= 0) return placement;

    if (mode == AM_ARMODE_LETTER_BOX) {
        placement.into = FitInside(placement.into, static_cast<LONG>(shownX), static_cast<LONG>(shownY));
        return placement;
    }
    // Crop: cut the source to the destination's proportions.
    const double picture = static_cast<double>(shownX) / static_cast<double>(shownY);
    const double destination = static_cast<double>(width) / height;
    // A 640×480 source at 4:3 going to 1920×1080 keeps 480 × 1.333 / 1.778 = 360 rows, 60 to 420.
    if (destination > picture) {
        const LONG keep = std::max<LONG>(1, static_cast<LONG>(std::lround(srcH * picture / destination)));
        placement.crop.top = source.top + (srcH - keep) / 2;
        placement.crop.bottom = placement.crop.top + keep;
    } else {
        const LONG keep = std::max<LONG>(1, static_cast<LONG>(std::lround(srcW * destination / picture)));
        placement.crop.left = source.left + (srcW - keep) / 2;
        placement.crop.right = placement.crop.left + keep;
    }
    return placement;
}

}  // namespace vantaro
