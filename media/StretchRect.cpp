/*
 * Scales an image's size to the tighter side of a target and centres the result.
 */
#include "StretchRect.h"

#include "platform/com/MulDiv.h"

namespace vantaro {

RECT StretchRect(const RECT& Target, const RECT& Image) {
    LONG rW = Target.right - Target.left;
    LONG rH = Target.bottom - Target.top;
    LONG iW = Image.right - Image.left;
    LONG iH = Image.bottom - Image.top;
    if (iW == 0 || iH == 0) return Target;

    if (static_cast<double>(rH) / iH > static_cast<double>(rW) / iW) {
        // iH comes first because it needs the old iW: 1600x900 in 400x300 gives 225, then 400,
        // placed 37 below the top.
        iH = MulDiv(iH, rW, iW);
        iW = MulDiv(iW, rW, iW);
    } else {
        iW = MulDiv(iW, rH, iH);
        iH = MulDiv(iH, rH, iH);
    }
    LONG left = Target.left + (rW - iW) / 2;
    LONG top = Target.top + (rH - iH) / 2;
    return RECT{left, top, left + iW, top + iH};
}

}  // namespace vantaro
