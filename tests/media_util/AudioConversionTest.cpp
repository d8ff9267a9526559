/*
 * Pins down the integer conversions between a linear audio scale of 0 to 10000 and a logarithmic
 * one, and between reference times of 100 nanoseconds and milliseconds. Fixed pairs give the
 * expected results, and round trips check that the inverse functions agree within rounding.
 */
#include "media/DSUtil.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantaro {
namespace {

struct Conversion {
    INT in;
    INT out;
};

TEST(AudioConversion, LinearVolumeToDecibels) {
    for (auto [in, out] : {Conversion{10000, 0}, {0, -10000}, {1, -9247}, {100, -4989}, {1000, -2499}, {5000, -752}})
        EXPECT_EQ(SetBasicAudioVolume(in), out) << in;
}

// The tolerance grows with the value: 1 at 100, 6 at 5000 and 11 at 10000.
TEST(AudioConversion, DecibelsToLinearVolume) {
    EXPECT_EQ(GetBasicAudioVolume(0), 10000);
    EXPECT_EQ(GetBasicAudioVolume(-10000), 0);
    // The round trip of the scale's example values comes back within one step.
    for (INT v : {1, 100, 1000, 5000, 10000}) EXPECT_NEAR(GetBasicAudioVolume(SetBasicAudioVolume(v)), v, v / 1000 + 1);
}

// The size of each result is 10000 plus the volume result for the same size: 5000 gives -752 as a
// volume, so -5000 gives 9248 here.
TEST(AudioConversion, BalanceSignIsInverted) {
    for (auto [in, out] : {Conversion{-10000, 10000}, {-5000, 9248}, {-1, 753}, {0, 0}, {1, -753}, {10000, -10000}})
        EXPECT_EQ(SetBasicAudioPan(in), out) << in;
}

TEST(AudioConversion, BalanceBackKeepsSign) {
    EXPECT_EQ(GetBasicAudioPan(0), 0);
    EXPECT_EQ(GetBasicAudioPan(10000), 10000);
    EXPECT_EQ(GetBasicAudioPan(-10000), -10000);
    // Undoes the magnitude of SetBasicAudioPan (within the scale's step) but not its sign.
    EXPECT_NEAR(GetBasicAudioPan(SetBasicAudioPan(-5000)), 5000, 6);
    EXPECT_NEAR(GetBasicAudioPan(SetBasicAudioPan(5000)), -5000, 6);
}

TEST(AudioConversion, OutOfScaleArgumentsDoNotFault) {
    EXPECT_EQ(SetBasicAudioVolume(-5), -10000);
    EXPECT_EQ(SetBasicAudioVolume(-1), -10000);
    EXPECT_EQ(GetBasicAudioVolume(INT32_MAX), INT32_MAX);
    // INT32_MIN has no positive counterpart, so the size stops at INT32_MAX before the sign
    // returns.
    EXPECT_EQ(GetBasicAudioPan(INT32_MIN), -INT32_MAX);
    EXPECT_GT(SetBasicAudioPan(INT32_MIN), 0);
}

// Division truncates toward zero, so -9999 gives 0. Only the low 32 bits are kept, which turns
// 0x100000001 into 1.
TEST(TimeConversion, RefTimeToMilliseconds) {
    struct Case {
        LONGLONG in;
        INT out;
    };
    for (auto [in, out] : {Case{19999, 1}, {20000, 2}, {-15000, -1}, {0, 0}, {-9999, 0}, {10000LL * 0x100000001LL, 1}})
        EXPECT_EQ(RefTimeToMiliSec(in), out) << in;
}

TEST(TimeConversion, MillisecondsToRefTime) {
    EXPECT_EQ(MiliSecToRefTime(0), 0);
    EXPECT_EQ(MiliSecToRefTime(1), 10000);
    EXPECT_EQ(MiliSecToRefTime(-3), -30000);
    // The product exceeds 32 bits, so it must be formed in 64.
    EXPECT_EQ(MiliSecToRefTime(3600000), 36000000000LL);
}

}  // namespace
}  // namespace vantaro
