/*
 * Sizes, reads and copies the pixel store, keeping FPixels at exactly FWidth × FHeight entries,
 * which ScanLine's row arithmetic relies on.
 */
#include "Bitmap.h"

#include <algorithm>

namespace vantaro {

void TBitmap::SetSize(int AWidth, int AHeight) {
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    // One zero side empties both, so SetSize(5, -2) gives 0 × 0, not 5 × 0.
    if (FWidth == 0 || FHeight == 0) FWidth = FHeight = 0;
    FPixels.assign(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), 0xFF000000u);
}

std::uint32_t TBitmap::Pixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
    return ScanLine(Y)[X];
}

void TBitmap::Assign(const TPersistent* Source) {
    if (auto* other = dynamic_cast<const TBitmap*>(Source)) {
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FPixels = other->FPixels;
        return;
    }
    TPersistent::Assign(Source);
}

}  // namespace vantaro
