// How the position display reads times: the text of a time and of position/duration,
// and the slider's share of the duration.
#include "app/PlaybackPosition.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

constexpr LONGLONG Second = 10'000'000;

TEST(PlaybackTime, TextOfATime) {
    struct Case {
        LONGLONG time;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {Second - 1, "0:00"},
        {42 * Second, "0:42"},
        {599 * Second, "9:59"},
        {3599 * Second, "59:59"},
        {3600 * Second, "1:00:00"},
        {5465 * Second, "1:31:05"},
        {100 * 3600 * Second, "100:00:00"},
        {-5 * Second, "0:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPlaybackTime(c.time), c.text) << c.time;
    EXPECT_EQ(PositionText({42 * Second, 5465 * Second}), "0:42 / 1:31:05");
}

TEST(PlaybackTime, SliderShareTruncatesAndStaysInRange) {
    EXPECT_EQ(PositionPercent({0, 7}), 0);
    EXPECT_EQ(PositionPercent({3, 7}), 42);  // 42.8 truncated, as the slider's seek truncates
    EXPECT_EQ(PositionPercent({7, 7}), 100);
    EXPECT_EQ(PositionPercent({9, 7}), 100);
    EXPECT_EQ(PositionPercent({5, 0}), 0);
}

}  // namespace
}  // namespace vantaro
