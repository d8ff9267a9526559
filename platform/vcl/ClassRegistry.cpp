/*
 * Keeps one record per class name, owned by the name map, with a second map leading from the C++
 * type to the same records. Register and the lookups first see to it that the standard classes are
 * present. Parents must be registered before their children, because each record stores a pointer
 * to its parent's.
 */
#include "ClassRegistry.h"

#include "Exception.h"

namespace vantaro {

TClassRegistry& TClassRegistry::Instance() {
    static TClassRegistry registry;
    return registry;
}

void TClassRegistry::EnsureStandardClasses() {
    if (FStandardRegistered) return;
    // Set before the call, because registering those classes comes back here through Register and
    // would otherwise recurse without end.
    FStandardRegistered = true;
    RegisterStandardClasses();
}

TClassInfo& TClassRegistry::Register(const std::string& name, std::type_index type, const std::string& parentName,
                                     TClassInfo::Factory factory) {
    EnsureStandardClasses();
    if (auto it = FByName.find(name); it != FByName.end()) {
        if (it->second->Type() != type) throw Exception("Class " + name + " is registered already for another type");
        // The parent and factory given on a repeated call are ignored; the first registration
        // stands.
        return *it->second;
    }
    const TClassInfo* parent = nullptr;
    if (!parentName.empty()) {
        auto p = FByName.find(parentName);
        if (p == FByName.end()) throw Exception("Class " + name + " names an unregistered parent class " + parentName);
        parent = p->second.get();
    }
    auto info = std::make_unique<TClassInfo>(name, type, parent, std::move(factory));
    // Taken before the pointer is moved into the map; the record itself does not move, so the
    // reference stays good.
    TClassInfo& ref = *info;
    FByName.emplace(name, std::move(info));
    // A type registered under two names keeps the first here, so FindByType returns the earlier
    // record.
    FByType.emplace(type, &ref);
    return ref;
}

const TClassInfo* TClassRegistry::Find(std::string_view name) {
    EnsureStandardClasses();
    auto it = FByName.find(name);
    return it == FByName.end() ? nullptr : it->second.get();
}

const TClassInfo* TClassRegistry::FindByType(std::type_index type) {
    EnsureStandardClasses();
    auto it = FByType.find(type);
    return it == FByType.end() ? nullptr : it->second;
}

void TClassRegistry::RegisterIdents(std::type_index enumType, TIdentTable table) {
    // A second table for the same type replaces the first as a whole; the two are not merged.
    FIdents[enumType] = std::move(table);
}

const TIdentTable* TClassRegistry::FindIdents(std::type_index enumType) {
    EnsureStandardClasses();
    auto it = FIdents.find(enumType);
    return it == FIdents.end() ? nullptr : &it->second;
}

}  // namespace vantaro
