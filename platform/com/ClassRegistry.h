// The process-wide registry of creatable classes behind CoCreateInstance.
//
// Each entry ties a class id to a factory, a friendly name, a category (for
// example "filter") and a merit. The media graph's intelligent connect walks the
// entries of one category by merit and shows their friendly names.
//
// How classes get registered: every platform layer that owns creatable classes
// offers one idempotent function, e.g. `RegisterMediaClasses()`, which calls
// `ClassRegistry::Instance().Register(...)` for each class under a
// std::call_once. The layer calls it lazily before it first looks a class up
// (and its public entry points do the same), so nothing depends on static
// initialisers, which the linker drops from static libraries when no symbol of
// their object file is referenced.
//
// Tests script failures by putting a factory of their own in place of a
// registered class with a ClassOverride, which restores the original when it
// goes out of scope.
//
// All members are thread-safe.
#pragma once

#include "ComObject.h"
#include "Guid.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantaro {

// Creates a new object and hands out the interface riid on it.
using ClassFactory = std::function<HRESULT(REFIID riid, void** ppv)>;

// The factory of a ComObject class with a default constructor.
template <class T>
ClassFactory FactoryOf() {
    return [](REFIID riid, void** ppv) -> HRESULT {
        ComPtr<T> object = MakeCom<T>();
        return object->QueryInterface(riid, ppv);
    };
}

struct RegisteredClass {
    CLSID clsid{};
    std::string category;         // e.g. "filter"; empty for classes not enumerated by kind
    std::u16string friendlyName;  // shown to users, e.g. u"Video Renderer"
    DWORD merit = 0;              // higher is tried first
    ClassFactory factory;
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Adds the class, or replaces the entry with the same class id.
    // S_OK when added, S_FALSE when it replaced an entry, E_INVALIDARG without a factory.
    HRESULT Register(RegisteredClass entry);

    // Removes the class; S_FALSE when it was not registered.
    HRESULT Unregister(REFCLSID clsid);

    std::optional<RegisteredClass> Find(REFCLSID clsid) const;

    // Entries of one category (all entries for an empty category), highest merit
    // first, equal merits by friendly name.
    std::vector<RegisteredClass> Entries(std::string_view category = {}) const;

    // Runs the class's factory. REGDB_E_CLASSNOTREG for an unknown class.
    HRESULT Create(REFCLSID clsid, REFIID riid, void** ppv) const;

private:
    ClassRegistry() = default;

    mutable std::mutex mutex_;
    std::unordered_map<CLSID, RegisteredClass> classes_;
};

// Puts a factory of its own in place of a class for the guard's lifetime and
// then restores the previous entry (or removes the class if there was none).
// The replacement keeps the original's name, category and merit unless a full
// entry is given.
class ClassOverride {
public:
    ClassOverride(REFCLSID clsid, ClassFactory factory);
    explicit ClassOverride(RegisteredClass replacement);
    ~ClassOverride();

    ClassOverride(const ClassOverride&) = delete;
    ClassOverride& operator=(const ClassOverride&) = delete;

private:
    CLSID clsid_;
    std::optional<RegisteredClass> previous_;
};

}  // namespace vantaro
