// Keeps running object table entries in this process's memory only.
#pragma once

#include "RotStore.h"

namespace vantaro {

class InProcessRotStore : public RotStore {
public:
    void Add(RotEntry entry) override;
    std::optional<RotEntry> Remove(DWORD cookie) override;
    bool HasCookie(DWORD cookie) const override;
    std::optional<RotEntry> FindByName(std::u16string_view name) const override;
    std::vector<RotEntry> All() const override;

private:
    std::vector<RotEntry> entries_;  // in order of registration
};

}  // namespace vantaro
