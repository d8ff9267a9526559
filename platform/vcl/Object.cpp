/*
 * Finds an object's class name from its runtime type, first in the registry, then from the C++
 * type name.
 */
#include "Object.h"

#include "ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vantaro {

std::string TObject::ClassName() const {
    if (const TClassInfo* info = TClassRegistry::Instance().FindByType(typeid(*this))) return info->Name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    // "vantaro::TPanel" becomes "TPanel"; if demangling fails, the raw type name is used.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace vantaro
