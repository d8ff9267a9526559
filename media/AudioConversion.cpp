#include "AudioConversion.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantaro {

namespace {

constexpr long double K = 1085.73L;

// Nearest integer, halves to even (the default rounding mode). Values beyond
// the integer range saturate; NaN gives 0.
INT Round(long double x) {
    if (std::isnan(x)) return 0;
    long double r = std::nearbyintl(x);
    if (r >= static_cast<long double>(std::numeric_limits<INT>::max())) return std::numeric_limits<INT>::max();
    if (r <= static_cast<long double>(std::numeric_limits<INT>::min())) return std::numeric_limits<INT>::min();
    return static_cast<INT>(r);
}

}  // namespace

INT SetBasicAudioVolume(INT Value) {
    // Below 0 there is no logarithm; such a volume is silence.
    if (Value < 0) Value = 0;
    return Round(std::log(static_cast<long double>(Value) + 1) * K) - 10000;
}

INT GetBasicAudioVolume(INT Value) { return Round(std::exp((static_cast<long double>(Value) + 10000) / K) - 1); }

INT SetBasicAudioPan(INT Value) {
    INT magnitude = Round(std::log(std::fabs(static_cast<long double>(Value)) + 1) * K);
    return Value < 0 ? magnitude : -magnitude;
}

INT GetBasicAudioPan(INT Value) {
    INT magnitude = Round(std::exp(std::fabs(static_cast<long double>(Value)) / K) - 1);
    return Value > 0 ? magnitude : -magnitude;
}

INT RefTimeToMiliSec(LONGLONG RefTime) {
    return static_cast<INT>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(RefTime / 10000)));
}

LONGLONG MiliSecToRefTime(LONGLONG MiliSec) {
    // Wraps like the 64-bit product rather than overflowing.
    return static_cast<LONGLONG>(static_cast<std::uint64_t>(MiliSec) * 10000u);
}

}  // namespace vantaro
