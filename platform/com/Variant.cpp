/*
 * Turns a variant into text: a string unchanged, an integer in decimal, anything else as empty
 * text.
 */
#include "Variant.h"

#include <string>

namespace vantaro {

std::u16string Variant::ToString() const {
    if (auto* text = String()) return *text;
    if (auto number = Int()) {
        std::string digits = std::to_string(*number);
        return std::u16string(digits.begin(), digits.end());
    }
    return {};
}

}  // namespace vantaro
