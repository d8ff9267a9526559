// Picture placement by aspect-ratio mode: letterbox must match the video window
// control's key rectangle to the pixel.
#include "platform/dshow/filters/VideoPictureFit.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

std::vector<LONG> V(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(VideoPictureFit, LetterboxMatchesTheControlsKeyRectangle) {
    struct Case { int w, h; DWORD ax, ay; std::vector<LONG> into; };
    for (const Case& c : {Case{320, 240, 16, 9, {0, 30, 320, 210}}, Case{182, 129, 4, 3, {5, 0, 177, 129}},
                          Case{320, 240, 4, 3, {0, 0, 320, 240}}}) {
        auto p = PlaceVideo(AM_ARMODE_LETTER_BOX, RECT{0, 0, 640, 480}, 640, 480, c.ax, c.ay, c.w, c.h);
        EXPECT_EQ(c.into, V(p.into)) << c.w << "x" << c.h;
    }
}

TEST(VideoPictureFit, CropCutsTheSourceAndStretchFillsAll) {
    auto crop = PlaceVideo(AM_ARMODE_CROP, RECT{0, 0, 320, 240}, 320, 240, 4, 3, 320, 120);
    EXPECT_EQ((std::vector<LONG>{0, 60, 320, 180}), V(crop.crop));
    EXPECT_EQ((std::vector<LONG>{0, 0, 320, 120}), V(crop.into));
    auto stretch = PlaceVideo(AM_ARMODE_STRETCHED, RECT{80, 60, 240, 180}, 320, 240, 4, 3, 320, 120);
    EXPECT_EQ((std::vector<LONG>{80, 60, 240, 180}), V(stretch.crop));
    EXPECT_EQ((std::vector<LONG>{0, 0, 320, 120}), V(stretch.into));
    // A zero aspect falls back to the whole destination instead of dividing by zero.
    EXPECT_EQ((std::vector<LONG>{0, 0, 100, 50}), V(FitInside(RECT{0, 0, 100, 50}, 0, 3)));
}

}  // namespace
}  // namespace vantaro
