// The key replacement loop on its own: strides, in place, exact comparison.
#include "platform/win/pixels/KeyReplace.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

constexpr std::uint32_t kKey = 0xFF100010u;

TEST(KeyReplace, OnlyExactKeyPixelsTakeTheVideoPixel) {
    // Near misses in each channel and in alpha stay; video alpha is forced opaque.
    const std::vector<std::uint32_t> surface = {kKey, 0xFF100011u, 0xFF110010u, 0xFF100110u, 0x00100010u, kKey};
    const std::vector<std::uint32_t> video = {0xFF0000AAu, 1, 2, 3, 4, 0x00123456u};
    std::vector<std::uint32_t> out(surface.size());
    ReplaceKey(surface.data(), 24, video.data(), 24, out.data(), 24, 6, 1, kKey);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF0000AAu, 0xFF100011u, 0xFF110010u, 0xFF100110u, 0x00100010u,
                                                0xFF123456u}));
    EXPECT_EQ(Rgb32FromColorRef(RGB(16, 0, 16)), kKey);
    EXPECT_EQ(ColorRefFromRgb32(kKey), RGB(16, 0, 16));
}

TEST(KeyReplace, HonoursStridesAndWorksInPlace) {
    // A 2×2 window inside 4-pixel-wide rows, video in 3-pixel-wide rows.
    std::vector<std::uint32_t> surface = {0, 0, 0, 0,  //
                                          0, kKey, 7, 0,  //
                                          0, kKey, kKey, 0};
    const std::vector<std::uint32_t> video = {0xFF000001u, 0xFF000002u, 99,  //
                                              0xFF000003u, 0xFF000004u, 99};
    ReplaceKey(surface.data() + 5, 16, video.data(), 12, surface.data() + 5, 16, 2, 2, kKey);
    EXPECT_EQ(surface, (std::vector<std::uint32_t>{0, 0, 0, 0,  //
                                                    0, 0xFF000001u, 7, 0,  //
                                                    0, 0xFF000003u, 0xFF000004u, 0}));
}

TEST(KeyReplace, OneRowStandsForEveryRowOfASolidPart) {
    // Stride 0: the same surface row for each of two output rows, keyed all along,
    // not at all, and in part.
    const std::vector<std::uint32_t> video = {0x00000001u, 0xFF000002u, 0xFF000003u,  //
                                              0xFF000004u, 0x00000005u, 0xFF000006u};
    struct Case {
        std::vector<std::uint32_t> row;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {{kKey, kKey, kKey}, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u}},
        {{7, 7, 7}, {7, 7, 7, 7, 7, 7}},
        {{kKey, 7, kKey}, {0xFF000001u, 7, 0xFF000003u, 0xFF000004u, 7, 0xFF000006u}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out(6, 0xDEADBEEFu);
        ReplaceKey(c.row.data(), 0, video.data(), 12, out.data(), 12, 3, 2, kKey);
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace vantaro
