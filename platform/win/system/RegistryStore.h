// The per-user registry: a tree of keys, each holding named string values, kept in
// one file of the user's configuration directory so that it survives the process.
//
// Key paths are names separated by '\' (leading, trailing and doubled separators do
// not count); key paths and value names are matched without regard to ASCII case and
// keep the spelling they were created with. Every read loads the file afresh, so
// writes of other processes are seen. Every change takes an exclusive lock (flock on
// a lock file beside the store), loads, changes and writes the whole file to a
// temporary file that is renamed over the old one: a reader or a crash sees either
// the old or the new store, never a mix. The temporary file is synced first, so that
// the change also outlives the system's own crash, unless the store is made
// Unsynced (a file whose contents matter only while the system runs).
//
// The file is $VANTARO_REGISTRY when set, else $XDG_CONFIG_HOME/vantaro/registry,
// else ~/.config/vantaro/registry.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vantaro {

// A change could not be written (or a store that exists could not be read).
class RegistryStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryStore {
public:
    // HKEY_CURRENT_USER of this user.
    static RegistryStore& CurrentUser();
    static std::string DefaultPath();

    enum class Durability { Synced, Unsynced };

    explicit RegistryStore(std::string path, Durability durability = Durability::Synced)
        : path_(std::move(path)), durability_(durability) {}
    const std::string& Path() const { return path_; }

    bool KeyExists(const std::string& key) const;
    // Creates the key and the keys above it; nothing when it exists.
    void CreateKey(const std::string& key);
    // Deletes the key with its values and subkeys; false when there was none.
    bool DeleteKey(const std::string& key);

    bool ValueExists(const std::string& key, const std::string& name) const;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
    // Creates the key when needed.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    // Makes the key hold exactly these values (subkeys stay), in one change.
    void ReplaceValues(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values);
    bool DeleteValue(const std::string& key, const std::string& name);
    std::vector<std::string> ValueNames(const std::string& key) const;

    // The canonical form of a key path (separators tidied, case kept).
    static std::string TidyKey(const std::string& key);

private:
    struct Value {
        std::string name;  // as first written
        std::string data;
    };
    struct Key {
        std::string path;                    // as first created
        std::map<std::string, Value> values;  // by folded name
    };
    using Tree = std::map<std::string, Key>;  // by folded path

    Tree Load() const;
    void Save(const Tree& tree) const;
    template <typename Change>
    auto Modify(Change change);
    static void AddKey(Tree& tree, const std::string& key);

    std::string path_;
    Durability durability_;
};

}  // namespace vantaro
