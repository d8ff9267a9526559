// TRegistry: the framework's access to the registry, on the per-user store
// (RegistryStore). One root key is supported, HKEY_CURRENT_USER; a key path that
// starts with '\' is taken from the root, any other from the key now open. Key paths
// and value names are matched without regard to case. Values are strings.
// A store that cannot be written (or read) raises ERegistryException.
#pragma once

#include "Exception.h"
#include "Object.h"

#include <cstdint>
#include <string>

namespace vantaro {

class RegistryStore;

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry : public TObject {
public:
    TRegistry();
    // On another store than the user's (tests).
    explicit TRegistry(RegistryStore& Store);

    HKEY RootKey() const { return FRootKey; }
    // Only HKEY_CURRENT_USER; ERegistryException for any other. Closes the open key.
    void SetRootKey(HKEY Value);
    // The open key's path from the root ("" when none is open).
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const std::string& Key) const;
    // Opens Key; creates it when CanCreate, else false when it does not exist.
    bool OpenKey(const std::string& Key, bool CanCreate);
    bool CreateKey(const std::string& Key);
    bool DeleteKey(const std::string& Key);
    void CloseKey();

    // Of the open key (the root when none is open).
    bool ValueExists(const std::string& Name) const;
    // "" when the value does not exist.
    std::string ReadString(const std::string& Name) const;
    void WriteString(const std::string& Name, const std::string& Value);
    bool DeleteValue(const std::string& Name);

private:
    std::string Resolve(const std::string& Key) const;
    RegistryStore& FStore;
    HKEY FRootKey = HKEY_CURRENT_USER;
    std::string FCurrentPath;
};

}  // namespace vantaro
