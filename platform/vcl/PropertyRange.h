// The values an integer property accepts, bounds included: declared once beside
// the property, given to its registration (TRegisterClass::Property) and read by
// its setter, so that code and form resources meet the same range and the same
// message.
//
// A rejecting range raises Exception("Value 10001 out of range. Value must bee
// between 0 -> 10.000") for a value outside it (thousands grouped with '.'); a
// clamping range pulls the value to the nearer bound instead.
#pragma once

#include <algorithm>
#include <string>

namespace vantaro {

struct TPropertyRange {
    enum TOutside { Reject, Clamp };

    int Min;
    int Max;
    TOutside Outside = Reject;

    constexpr bool Contains(int Value) const { return Value >= Min && Value <= Max; }
    // The value the property takes for Value; raises for a rejected one.
    int Apply(int Value) const;
    // "0 -> 10.000": the bounds as the error message shows them.
    std::string Bounds() const;
};

}  // namespace vantaro
