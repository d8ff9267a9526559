// A list of equally sized images for tool buttons. Images are 32-bit ARGB pixels,
// row by row. The ipMediaControls preset fills the list with the ten 16×16 player
// pictures drawn by DrawMediaControlImage: 0 open, 1 record, 2 pause, 3 play, 4 stop,
// 5 previous, 6 next, 7 rewind, 8 fast forward, 9 eject.
#pragma once

#include "Component.h"

#include <cstdint>
#include <vector>

namespace vantaro {

enum TImagePreset { ipNone, ipMediaControls };

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value);
    void SetHeight(int Value);
    int Count() const { return static_cast<int>(FImages.size()); }

    // Adds an image of Width × Height pixels; returns its index.
    int Add(std::vector<std::uint32_t> Pixels);
    void Clear();
    // The image's pixels; an empty vector for an index out of range.
    const std::vector<std::uint32_t>& Pixels(int Index) const;

    TImagePreset Preset() const { return FPreset; }
    void SetPreset(TImagePreset Value);

private:
    int FWidth = 16;
    int FHeight = 16;
    TImagePreset FPreset = ipNone;
    std::vector<std::vector<std::uint32_t>> FImages;
};

}  // namespace vantaro
