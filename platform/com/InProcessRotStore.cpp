/*
 * Searches a plain vector linearly and returns entries by value, so a result outlives later
 * changes to the table. It has no lock of its own: callers on several threads must serialise their
 * calls.
 */
#include "InProcessRotStore.h"

#include <algorithm>

namespace vantaro {

void InProcessRotStore::Add(RotEntry entry) { entries_.push_back(std::move(entry)); }

std::optional<RotEntry> InProcessRotStore::Remove(DWORD cookie) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const RotEntry& e) { return e.cookie == cookie; });
    if (it == entries_.end()) return std::nullopt;
    // Moved out before the erase, which destroys the element.
    RotEntry removed = std::move(*it);
    entries_.erase(it);
    return removed;
}

bool InProcessRotStore::HasCookie(DWORD cookie) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const RotEntry& e) { return e.cookie == cookie; });
}

std::optional<RotEntry> InProcessRotStore::FindByName(std::u16string_view name) const {
    // If names repeat, the earliest registration wins.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const RotEntry& e) { return e.name == name; });
    if (it == entries_.end()) return std::nullopt;
    return *it;
}

std::vector<RotEntry> InProcessRotStore::All() const { return entries_; }

}  // namespace vantaro
