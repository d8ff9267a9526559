/*
 * Keeps a tree of keys and named string values in one text file. Nothing is cached between calls:
 * a read parses the whole file through Load, and a change goes through Modify, which locks, loads,
 * edits the tree and has Save replace the file. Keys and value names are looked up in folded form,
 * while the spelling they were given is stored beside it for writing and listing. Reads take no
 * lock and rely on Save putting the new file in place by a rename.
 */
#include "platform/win/system/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantaro {

namespace {

// Folds ASCII letters only, whatever the locale. Other bytes, those of UTF-8 sequences included,
// stay as they are, so names that differ in the case of an accented letter are different names.
std::string Fold(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// Values and names are written between quotes with \\, \" and \n escaped.
std::string Quote(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            r += '\\', r += c;
        else if (c == '\n')
            r += "\\n";
        else
            r += c;
    }
    return r + '"';
}

// Reads a quoted string at `pos`; false on a malformed one.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            // Leaves `pos` just past the closing quote, where Load expects the '=' after a name.
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            // An escaped n is a line break; another escaped character stands for itself, which
            // covers the backslash and the quote.
            out += line[pos] == 'n' ? '\n' : line[pos];
        } else {
            out += c;
        }
    }
    return false;
}

// Holds an flock on the store's lock file for one change.
class FileLock {
public:
    // Waits until no other holder has the lock. It is taken on a file of its own because Save
    // renames a new file over the store: a lock on the store itself would stay with the replaced
    // file.
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) throw RegistryStoreError(SystemError("Cannot open the registry lock", path));
        while (::flock(fd_, LOCK_EX) != 0) {
            // A signal interrupted the wait; the lock is still wanted.
            if (errno == EINTR) continue;
            ::close(fd_);
            throw RegistryStoreError(SystemError("Cannot lock the registry", path));
        }
    }
    // Closing the descriptor releases the flock, also when a change throws.
    ~FileLock() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::string RegistryStore::DefaultPath() {
    // A variable that is set but empty counts as unset, here and below.
    if (const char* own = std::getenv("VANTARO_REGISTRY"); own && *own) return own;
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/vantaro/registry";
}

RegistryStore& RegistryStore::CurrentUser() {
    // The path is chosen at the first call; later changes to the environment do not move the
    // store.
    static RegistryStore store(DefaultPath());
    return store;
}

// Gives the spellings of one path a single form: both slashes separate, runs of them collapse, and
// those at either end go. "/Software//Vantaro/" becomes "Software\Vantaro", and "\" becomes the
// empty path of the root.
std::string RegistryStore::TidyKey(const std::string& key) {
    std::string r;
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!r.empty() && r.back() != '\\') r += '\\';
        } else {
            r += c;
        }
    }
    if (!r.empty() && r.back() == '\\') r.pop_back();
    return r;
}

void RegistryStore::AddKey(Tree& tree, const std::string& key) {
    std::string path = TidyKey(key);
    // The keys above it exist too.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // A prefix ends at each separator and at the end of the path, hence the <= above. "A\B"
        // adds "", "A" and "A\B".
        if (i < path.size() && path[i] != '\\') continue;
        std::string part = path.substr(0, i);
        Key& k = tree[Fold(part)];
        // A key that exists keeps the spelling it was first given.
        if (k.path.empty()) k.path = part;
    }
}

RegistryStore::Tree RegistryStore::Load() const {
    Tree tree;
    AddKey(tree, "");
    std::ifstream in(path_);
    if (!in) {
        // A store that does not exist yet is an empty one. Other failures throw, so that Modify
        // does not go on to replace a file it could not read with a nearly empty one.
        if (errno == ENOENT || !std::filesystem::exists(path_)) return tree;
        throw RegistryStoreError(SystemError("Cannot read the registry", path_));
    }
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        // Comment lines do not enter the tree, so the next Save drops them.
        if (line.empty() || line[0] == ';') continue;
        std::size_t pos = 0;
        if (line[0] == '[') {
            pos = 1;
            std::string key;
            if (!Unquote(line, pos, key)) continue;
            AddKey(tree, key);
            current = &tree[Fold(TidyKey(key))];
            continue;
        }
        std::string name, data;
        if (!current || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        if (!Unquote(line, pos, data)) continue;
        // Of two lines whose names differ only in case, the later one wins.
        current->values[Fold(name)] = Value{name, data};
    }
    return tree;
}

void RegistryStore::Save(const Tree& tree) const {
    std::ostringstream out;
    out << "; Vantaro per-user registry. Written whole on every change.\n";
    for (const auto& [folded, key] : tree) {
        out << "[" << Quote(key.path) << "]\n";
        for (const auto& [n, value] : key.values) out << Quote(value.name) << "=" << Quote(value.data) << "\n";
    }
    const std::string text = out.str();
    // Written beside the store, so that the rename stays within one directory and replaces the
    // file in one step: a reader opens either the old text or the new, not a part.
    const std::string temporary = path_ + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw RegistryStoreError(SystemError("Cannot write the registry", temporary));
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            throw RegistryStoreError(SystemError("Cannot write the registry", temporary));
        }
        // write may take fewer bytes than offered; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
    // With Durability::Synced the data reaches the disk before the rename makes it the store.
    if ((durability_ == Durability::Synced && ::fsync(fd) != 0) || ::close(fd) != 0) {
        ::unlink(temporary.c_str());
        throw RegistryStoreError(SystemError("Cannot write the registry", temporary));
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw RegistryStoreError(SystemError("Cannot replace the registry", path_));
    }
}

// `change` edits the tree and returns a pair: the result for the caller, and whether the tree has
// to be saved.
template <typename Change>
auto RegistryStore::Modify(Change change) {
    std::error_code ignored;
    // A failure here shows when the lock file cannot be opened, which throws.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    // Held from before the load until after the save, so that two processes changing the store do
    // not overwrite each other's change.
    FileLock lock(path_ + ".lock");
    Tree tree = Load();
    auto result = change(tree);
    if (result.second) Save(tree);
    return result.first;
}

bool RegistryStore::KeyExists(const std::string& key) const { return Load().count(Fold(TidyKey(key))) > 0; }

void RegistryStore::CreateKey(const std::string& key) {
    Modify([&](Tree& tree) {
        // An existing key causes no write. The 0 merely fills the pair's result, which is not
        // used.
        bool created = tree.count(Fold(TidyKey(key))) == 0;
        if (created) AddKey(tree, key);
        return std::make_pair(0, created);
    });
}

bool RegistryStore::DeleteKey(const std::string& key) {
    const std::string folded = Fold(TidyKey(key));
    if (folded.empty()) return false;  // the root stays
    return Modify([&](Tree& tree) {
        bool found = false;
        for (auto it = tree.begin(); it != tree.end();) {
            // The separator is part of the prefix: deleting "A" takes "a\b" along but leaves "ab".
            if (it->first == folded || it->first.rfind(folded + "\\", 0) == 0) {
                it = tree.erase(it);
                found = true;
            } else {
                ++it;
            }
        }
        return std::make_pair(found, found);
    });
}

bool RegistryStore::ValueExists(const std::string& key, const std::string& name) const {
    return ReadString(key, name).has_value();
}

std::optional<std::string> RegistryStore::ReadString(const std::string& key, const std::string& name) const {
    Tree tree = Load();
    auto k = tree.find(Fold(TidyKey(key)));
    if (k == tree.end()) return std::nullopt;
    auto v = k->second.values.find(Fold(name));
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.data;
}

void RegistryStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    Modify([&](Tree& tree) {
        AddKey(tree, key);
        Key& k = tree[Fold(TidyKey(key))];
        auto [it, added] = k.values.try_emplace(Fold(name), Value{name, value});
        // An existing value gets the new data but keeps its name's old spelling.
        if (!added) it->second.data = value;
        return std::make_pair(0, true);
    });
}

// Clears and refills within one change, so a reader does not find the key half filled. Subkeys
// stay. Names that differ only in case end as one value, the last.
void RegistryStore::ReplaceValues(const std::string& key,
                                  const std::vector<std::pair<std::string, std::string>>& values) {
    Modify([&](Tree& tree) {
        AddKey(tree, key);
        Key& k = tree[Fold(TidyKey(key))];
        k.values.clear();
        for (const auto& [name, data] : values) k.values[Fold(name)] = Value{name, data};
        return std::make_pair(0, true);
    });
}

bool RegistryStore::DeleteValue(const std::string& key, const std::string& name) {
    return Modify([&](Tree& tree) {
        auto k = tree.find(Fold(TidyKey(key)));
        // A missing key or value gives false and leaves the file unwritten.
        bool found = k != tree.end() && k->second.values.erase(Fold(name)) > 0;
        return std::make_pair(found, found);
    });
}

std::vector<std::string> RegistryStore::ValueNames(const std::string& key) const {
    std::vector<std::string> names;
    Tree tree = Load();
    auto k = tree.find(Fold(TidyKey(key)));
    if (k != tree.end())
        for (const auto& [folded, value] : k->second.values) names.push_back(value.name);
    return names;
}

}  // namespace vantaro
