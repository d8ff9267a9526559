// Identifier rules of form resources and component names: ASCII letters, digits and
// underscores, not starting with a digit; compared without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace vantaro {

bool IsValidIdent(std::string_view s);
// Equal ignoring ASCII case.
bool SameText(std::string_view a, std::string_view b);

// Ordering that ignores ASCII case, for maps keyed by identifiers.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace vantaro
