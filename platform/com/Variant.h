// A named property's value as property bags hold it: empty, a UTF-16 string or
// a 32-bit integer.
#pragma once

#include "Types.h"

#include <optional>
#include <string>
#include <variant>

namespace vantaro {

class Variant {
public:
    Variant() = default;
    Variant(std::u16string text) : value_(std::move(text)) {}  // NOLINT: implicit on purpose
    Variant(const char16_t* text) : value_(std::u16string(text ? text : u"")) {}  // NOLINT
    Variant(LONG number) : value_(number) {}  // NOLINT

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsString() const { return std::holds_alternative<std::u16string>(value_); }
    bool IsInt() const { return std::holds_alternative<LONG>(value_); }

    // The string, or nullptr when the value is not a string.
    const std::u16string* String() const { return std::get_if<std::u16string>(&value_); }
    // The integer, or nullopt when the value is not an integer.
    std::optional<LONG> Int() const {
        if (auto* n = std::get_if<LONG>(&value_)) return *n;
        return std::nullopt;
    }
    // Text form: a string as it is, an integer in decimal, empty as "".
    std::u16string ToString() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, std::u16string, LONG> value_;
};

}  // namespace vantaro
