/*
 * Checks the fitting of an image's proportions into a target rectangle, and the rounding integer
 * MulDiv. Both are pure functions, so each test is a table or a few direct comparisons.
 */
#include "media/DSUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace vantaro {
namespace {

struct Fit {
    RECT target;
    RECT image;
    RECT expected;
};

TEST(StretchRect, FitsProportionsCentred) {
    // Example: 16:9 in 320 × 240 keeps the width, gets the height 320 * 9 / 16 = 180 and a margin
    // of (240 - 180) / 2 = 30 above and below.
    const Fit cases[] = {
        {{0, 0, 320, 240}, {0, 0, 16, 9}, {0, 30, 320, 210}},
        {{0, 0, 182, 129}, {0, 0, 4, 3}, {5, 0, 177, 129}},
        {{0, 0, 320, 240}, {0, 0, 4, 3}, {0, 0, 320, 240}},        // equal proportions
        {{10, 20, 330, 260}, {0, 0, 16, 9}, {10, 50, 330, 230}},   // offset target
        {{0, 0, 100, 100}, {5, 5, 7, 6}, {0, 25, 100, 75}},        // offset image 2:1
        {{0, 0, 101, 100}, {0, 0, 1, 1}, {0, 0, 100, 100}},        // odd margin truncates
    };
    for (const Fit& c : cases) {
        RECT r = StretchRect(c.target, c.image);
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(StretchRect, ImageWithoutProportionsGivesTheTarget) {
    const RECT target{3, 4, 200, 100};
    EXPECT_EQ(StretchRect(target, RECT{0, 0, 0, 9}), target);
    EXPECT_EQ(StretchRect(target, RECT{0, 0, 16, 0}), target);
    EXPECT_EQ(StretchRect(target, RECT{}), target);
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsBadResults) {
    struct Case {
        INT n, num, den, out;
    };
    // -1 marks a zero divisor or a result beyond INT, yet it is also the proper result of -1 * 1 /
    // 2. The last case shows that the product may exceed INT as long as the quotient fits.
    const Case cases[] = {
        {9, 320, 16, 180}, {4, 129, 3, 172}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {3, 1, 2, 2}, {1, 1, 3, 0},
        {5, -1, 2, -3},    {7, 0, 3, 0},     {1, 1, 0, -1}, {INT_MAX, 2, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.out) << c.n << "*" << c.num << "/" << c.den;
}

}  // namespace
}  // namespace vantaro
