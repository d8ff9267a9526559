// Where the running object table keeps its registrations. The table does the
// bookkeeping (cookies, references, locking); a store only keeps entries, so
// that a store publishing the names outside the process can replace the
// in-process one (InProcessRotStore.h) without touching the table.
// Stores are called with the table's lock held.
#pragma once

#include "ComPtr.h"
#include "Moniker.h"

#include <optional>
#include <string>
#include <vector>

namespace vantaro {

struct RotEntry {
    DWORD cookie = 0;
    std::u16string name;  // the moniker's display name
    ComPtr<IUnknown> object;
    ComPtr<IMoniker> moniker;
};

class RotStore {
public:
    virtual ~RotStore() = default;
    virtual void Add(RotEntry entry) = 0;
    // Removes and returns the entry, so that the caller releases its object
    // outside the table's lock; nullopt for an unknown cookie.
    virtual std::optional<RotEntry> Remove(DWORD cookie) = 0;
    virtual bool HasCookie(DWORD cookie) const = 0;
    // The earliest entry of that name still registered.
    virtual std::optional<RotEntry> FindByName(std::u16string_view name) const = 0;
    // All entries in order of registration.
    virtual std::vector<RotEntry> All() const = 0;
};

}  // namespace vantaro
