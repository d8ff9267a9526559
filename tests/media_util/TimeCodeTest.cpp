/*
 * Checks how a packed 32-bit time code is split into the nine one-byte fields of tagDVD_TIMECODE,
 * first byte by byte and then as readable numbers.
 */
#include "media/DSUtil.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantaro {
namespace {

// What a DVD current-time event makes of a time code.
struct Hmsf {
    int hours, minutes, seconds, frames, rate;
};
// The units digit comes before the tens digit in each pair. A rate code other than 1 or 3 gives
// rate 0.
Hmsf Decode(INT value) {
    tagDVD_TIMECODE t = IntToTimeCode(value);
    int rate = t.FrameRateCode == 1 ? 25 : t.FrameRateCode == 3 ? 30 : 0;
    return {t.Hours1 + 10 * t.Hours10, t.Minutes1 + 10 * t.Minutes10, t.Seconds1 + 10 * t.Seconds10,
            t.Frames1 + 10 * t.Frames10, rate};
}

TEST(IntToTimeCode, TakesNibblesFromTheTopAndTwoBitFieldsAtTheBottom) {
    tagDVD_TIMECODE t = IntToTimeCode(static_cast<INT>(0x21436587u));
    // The low byte 0x87 holds the nibble 8, then the bit pairs 01 and 11, hence 8, 1, 3.
    const BYTE expected[9] = {2, 1, 4, 3, 6, 5, 8, 1, 3};
    const BYTE* bytes = &t.Hours1;
    // Nine bytes for nine fields means no padding, so the index matches the field.
    static_assert(sizeof(tagDVD_TIMECODE) == 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(IntToTimeCode, DecodesAsTheCurrentTimeEventDoes) {
    Hmsf a = Decode(static_cast<INT>(0x21436587u));
    EXPECT_EQ(a.hours, 12);
    EXPECT_EQ(a.minutes, 34);
    EXPECT_EQ(a.seconds, 56);
    EXPECT_EQ(a.frames, 18);
    EXPECT_EQ(a.rate, 30);

    // No range check: digits above 9 come through as they are.
    Hmsf b = Decode(static_cast<INT>(0x12345601u));
    EXPECT_EQ(b.hours, 21);
    EXPECT_EQ(b.minutes, 43);
    EXPECT_EQ(b.seconds, 65);
    EXPECT_EQ(b.frames, 0);
    EXPECT_EQ(b.rate, 25);

    EXPECT_EQ(Decode(0).rate, 0);
    // Both hour digits are 15, so 15 + 10 * 15 = 165.
    EXPECT_EQ(Decode(static_cast<INT>(0xFFFFFFFFu)).hours, 165);
}

}  // namespace
}  // namespace vantaro
