/*
 * Searches a table from its start in either direction, so where several names share a value, the
 * first one listed is returned.
 */
#include "IdentTable.h"

#include "Identifiers.h"

namespace vantaro {

std::optional<int> IdentToInt(const TIdentTable& table, std::string_view ident) {
    for (auto& [name, value] : table)
        if (SameText(name, ident)) return value;
    return std::nullopt;
}

std::optional<std::string> IntToIdent(const TIdentTable& table, int value) {
    for (auto& [name, v] : table)
        if (v == value) return name;
    return std::nullopt;
}

}  // namespace vantaro
