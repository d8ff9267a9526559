/*
 * Keeps a map from class id to factory and descriptive data, guarded by one mutex. Find and
 * Entries hand out copies, so callers can use the results without the lock. ClassOverride is built
 * on Find, Register and Unregister: it saves the old entry and puts it back when destroyed, so
 * nested overrides of one class must end in the reverse order of their creation.
 */
#include "ClassRegistry.h"

#include <algorithm>

namespace vantaro {

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

HRESULT ClassRegistry::Register(RegisteredClass entry) {
    // Create calls the stored factory unchecked, and an empty std::function would throw.
    if (!entry.factory) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    // The key is a separate copy because the entry is moved from in the same call.
    CLSID clsid = entry.clsid;
    auto [it, added] = classes_.insert_or_assign(clsid, std::move(entry));
    return added ? S_OK : S_FALSE;
}

HRESULT ClassRegistry::Unregister(REFCLSID clsid) {
    std::lock_guard lock(mutex_);
    return classes_.erase(clsid) ? S_OK : S_FALSE;
}

std::optional<RegisteredClass> ClassRegistry::Find(REFCLSID clsid) const {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end()) return std::nullopt;
    return it->second;
}

std::vector<RegisteredClass> ClassRegistry::Entries(std::string_view category) const {
    std::vector<RegisteredClass> out;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [clsid, entry] : classes_)
            if (category.empty() || entry.category == category) out.push_back(entry);
    }
    // The class id as last criterion makes the order complete, so entries with equal merit and
    // name do not depend on the hash map's iteration order.
    std::sort(out.begin(), out.end(), [](const RegisteredClass& a, const RegisteredClass& b) {
        if (a.merit != b.merit) return a.merit > b.merit;
        if (a.friendlyName != b.friendlyName) return a.friendlyName < b.friendlyName;
        return a.clsid < b.clsid;
    });
    return out;
}

HRESULT ClassRegistry::Create(REFCLSID clsid, REFIID riid, void** ppv) const {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ClassFactory factory;
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(clsid);
        if (it == classes_.end()) return REGDB_E_CLASSNOTREG;
        // The copy keeps the factory usable even if another thread unregisters the class before it
        // runs.
        factory = it->second.factory;
    }
    // The factory runs unlocked: constructors may create further classes.
    return factory(riid, ppv);
}

ClassOverride::ClassOverride(REFCLSID clsid, ClassFactory factory)
    : clsid_(clsid), previous_(ClassRegistry::Instance().Find(clsid)) {
    // Starting from the old entry keeps the class in its category and rank in Entries; an unknown
    // class starts with blank fields and merit 0.
    RegisteredClass replacement = previous_.value_or(RegisteredClass{});
    replacement.clsid = clsid;
    replacement.factory = std::move(factory);
    ClassRegistry::Instance().Register(std::move(replacement));
}

ClassOverride::ClassOverride(RegisteredClass replacement)
    : clsid_(replacement.clsid), previous_(ClassRegistry::Instance().Find(replacement.clsid)) {
    ClassRegistry::Instance().Register(std::move(replacement));
}

ClassOverride::~ClassOverride() {
    if (previous_)
        ClassRegistry::Instance().Register(std::move(*previous_));
    else
        ClassRegistry::Instance().Unregister(clsid_);
}

}  // namespace vantaro
