/*
 * Checks a property's value against its bounds and either returns it, pulls it in or raises an
 * error quoting the grouped bounds.
 */
#include "PropertyRange.h"

#include "Exception.h"

#include <cstdlib>

namespace vantaro {

namespace {

// 10000 -> "10.000", -180 -> "-180".
std::string Grouped(int value) {
    // Widened first, because the absolute value of the smallest int does not fit an int.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    // Works from the right: 1234567 becomes 1234.567, then 1.234.567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ".");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

int TPropertyRange::Apply(int Value) const {
    if (Contains(Value)) return Value;
    if (Outside == Clamp) return std::clamp(Value, Min, Max);
    throw Exception("Value " + std::to_string(Value) + " out of range. Value must bee between " + Bounds());
}

std::string TPropertyRange::Bounds() const { return Grouped(Min) + " -> " + Grouped(Max); }

}  // namespace vantaro
