// TBitmap: a picture held in memory, as a component hands out a video frame.
// Pixels are 32 bits, 0xFFRRGGBB (bytes B, G, R, 0xFF in memory), rows top first
// and packed (Width pixels per row). A new or emptied bitmap is 0 × 0.
#pragma once

#include "Persistent.h"

#include <cstdint>
#include <vector>

namespace vantaro {

class TBitmap : public TPersistent {
public:
    TBitmap() = default;
    TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // New pixels are black; a negative size is taken as 0.
    void SetSize(int AWidth, int AHeight);

    // One row of Width pixels; Row must be in 0 .. Height - 1.
    std::uint32_t* ScanLine(int Row) { return FPixels.data() + static_cast<std::size_t>(Row) * FWidth; }
    const std::uint32_t* ScanLine(int Row) const { return FPixels.data() + static_cast<std::size_t>(Row) * FWidth; }
    // The pixel at (X, Y); 0 outside the picture.
    std::uint32_t Pixel(int X, int Y) const;

    // Copies another bitmap's size and pixels.
    void Assign(const TPersistent* Source) override;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
};

}  // namespace vantaro
