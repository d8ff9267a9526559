/*
 * Gives string access to a registry store relative to a current key. The open key is nothing but a
 * path held in the object: key calls combine it with their argument, value calls use it directly,
 * and closing just clears it. Store calls run inside a wrapper that turns the store's errors into
 * the framework's exception.
 */
#include "Registry.h"

#include "platform/win/system/RegistryStore.h"

namespace vantaro {

namespace {

// Store errors reach callers as the framework's registry exception.
template <typename Call>
auto Guarded(Call call) {
    // Only RegistryStoreError is translated; other exceptions pass through unchanged.
    try {
        return call();
    } catch (const RegistryStoreError& e) {
        throw ERegistryException(e.what());
    }
}

}  // namespace

TRegistry::TRegistry() : FStore(RegistryStore::CurrentUser()) {}
// Holds a reference, so the store must outlive this object.
TRegistry::TRegistry(RegistryStore& Store) : FStore(Store) {}

void TRegistry::SetRootKey(HKEY Value) {
    if (Value != HKEY_CURRENT_USER) throw ERegistryException("Only HKEY_CURRENT_USER is available");
    FRootKey = Value;
    CloseKey();
}

std::string TRegistry::Resolve(const std::string& Key) const {
    // With "\A" open, "B" is looked up below A, while "\B" ignores the open key.
    if (!Key.empty() && (Key[0] == '\\' || Key[0] == '/')) return RegistryStore::TidyKey(Key);
    return RegistryStore::TidyKey(FCurrentPath + "\\" + Key);
}

bool TRegistry::KeyExists(const std::string& Key) const {
    return Guarded([&] { return FStore.KeyExists(Resolve(Key)); });
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    const std::string path = Resolve(Key);
    return Guarded([&] {
        if (!FStore.KeyExists(path)) {
            if (!CanCreate) return false;
            FStore.CreateKey(path);
        }
        // Reached only on success, so a failed open leaves the earlier key current.
        FCurrentPath = path;
        return true;
    });
}

bool TRegistry::CreateKey(const std::string& Key) {
    const std::string path = Resolve(Key);
    return Guarded([&] {
        // False means the key was already there. Creating a key does not open it.
        if (FStore.KeyExists(path)) return false;
        FStore.CreateKey(path);
        return true;
    });
}

bool TRegistry::DeleteKey(const std::string& Key) {
    return Guarded([&] { return FStore.DeleteKey(Resolve(Key)); });
}

void TRegistry::CloseKey() { FCurrentPath.clear(); }

bool TRegistry::ValueExists(const std::string& Name) const {
    return Guarded([&] { return FStore.ValueExists(FCurrentPath, Name); });
}

std::string TRegistry::ReadString(const std::string& Name) const {
    // A missing value and a stored empty one look the same here; ValueExists tells them apart.
    return Guarded([&] { return FStore.ReadString(FCurrentPath, Name).value_or(""); });
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
    Guarded([&] {
        FStore.WriteString(FCurrentPath, Name, Value);
        return 0;
    });
}

bool TRegistry::DeleteValue(const std::string& Name) {
    return Guarded([&] { return FStore.DeleteValue(FCurrentPath, Name); });
}

}  // namespace vantaro
