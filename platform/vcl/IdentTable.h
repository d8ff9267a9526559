// Identifier tables: the names a form resource may use for the values of an
// enumeration or an integer-like property ("alClient", "clBlack", "crNone").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantaro {

using TIdentTable = std::vector<std::pair<std::string, int>>;

// The value of `ident` (ignoring case), if the table has it.
std::optional<int> IdentToInt(const TIdentTable& table, std::string_view ident);
// The name of `value`, if the table has it.
std::optional<std::string> IntToIdent(const TIdentTable& table, int value);

}  // namespace vantaro
