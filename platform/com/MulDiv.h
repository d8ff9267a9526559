// number × numerator / denominator with a 64-bit intermediate product, rounded to
// the nearest integer (halves away from zero). A zero denominator or a result that
// does not fit 32 bits gives -1.
#pragma once

#include "Types.h"

#include <cstdint>
#include <limits>

namespace vantaro {

constexpr INT MulDiv(INT number, INT numerator, INT denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t half = (denominator > 0 ? denominator : -static_cast<std::int64_t>(denominator)) / 2;
    bool negative = (product < 0) != (denominator < 0);
    std::int64_t magnitude = (product < 0 ? -product : product);
    std::int64_t den = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    std::int64_t q = (magnitude + half) / den;
    if (q > std::numeric_limits<INT>::max()) return -1;
    return static_cast<INT>(negative ? -q : q);
}

}  // namespace vantaro
