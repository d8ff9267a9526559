// The registry of classes that form resources can name, and of the identifier tables
// of enumeration types used by published properties. The framework's own classes are
// registered on first use; other layers register theirs with TRegisterClass
// (ClassRegistration.h) from a registration function that the program calls before it
// loads a form (not from a static initialiser, which a static library may drop).
#pragma once

#include "ClassInfo.h"
#include "IdentTable.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace vantaro {

class TClassRegistry {
public:
    static TClassRegistry& Instance();

    // Registers a class under `name` with the registered parent `parentName` (empty
    // for a root class). Registering the same name for the same C++ type again returns
    // the existing record; a clash with another type, or an unknown parent, raises.
    TClassInfo& Register(const std::string& name, std::type_index type, const std::string& parentName,
                         TClassInfo::Factory factory);

    const TClassInfo* Find(std::string_view name);
    const TClassInfo* FindByType(std::type_index type);

    void RegisterIdents(std::type_index enumType, TIdentTable table);
    const TIdentTable* FindIdents(std::type_index enumType);

private:
    TClassRegistry() = default;
    void EnsureStandardClasses();

    std::map<std::string, std::unique_ptr<TClassInfo>, TextLess> FByName;
    std::map<std::type_index, TClassInfo*> FByType;
    std::map<std::type_index, TIdentTable> FIdents;
    bool FStandardRegistered = false;
};

// Registers the framework's own classes (defined with them; called once by the registry).
void RegisterStandardClasses();

}  // namespace vantaro
