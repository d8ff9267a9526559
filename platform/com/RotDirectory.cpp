/*
 * Picks and checks the directory where the sockets live, and translates between process ids and
 * socket file names. RotSocketPath and RotSocketPids do not look at ownership or mode themselves,
 * so they rely on CheckRotDirectory having passed the directory first. Both use kSocketSuffix, one
 * to build the names and the other to recognise them.
 */
#include "RotDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantaro {

namespace {

constexpr const char* kSocketSuffix = ".sock";

bool IsOwnDirectory(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::string SystemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

std::string DefaultRotDirectory() {
    if (const char* own = std::getenv("VANTARO_ROT_DIR"); own && *own) return own;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsOwnDirectory(runtime))
        return std::string(runtime) + "/vantaro-rot";
    return "/tmp/vantaro-rot-" + std::to_string(::geteuid());
}

std::string CheckRotDirectory(const std::string& path, bool create) {
    if (path.empty()) return "no directory given";
    // A path that exists already is no error here; the checks below decide whether it will do.
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return SystemError("cannot create " + path, errno);
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return SystemError("cannot examine " + path, errno);
    if (S_ISLNK(named.st_mode)) return path + " is a symbolic link";
    if (!S_ISDIR(named.st_mode)) return path + " is not a directory";
    if (named.st_uid != ::geteuid()) return path + " belongs to another user";
    // A single group or other bit is enough to refuse: 0750 & 077 leaves 050, while 0700 leaves 0.
    if ((named.st_mode & 077) != 0) return path + " is open to other users (its mode must be 0700)";
    // Opened without following links, the directory must still be the one
    // examined above (not swapped meanwhile).
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return SystemError("cannot open " + path, errno);
    struct stat opened {};
    int statResult = ::fstat(fd, &opened);
    ::close(fd);
    // Device and inode together identify a directory, so another one put under the same path is
    // noticed even when its owner and mode match.
    if (statResult != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino || opened.st_uid != ::geteuid() ||
        (opened.st_mode & 077) != 0)
        return path + " changed while it was being checked";
    return "";
}

std::string RotSocketPath(const std::string& dir, pid_t pid) {
    std::string path = dir + "/" + std::to_string(pid) + kSocketSuffix;
    // Equal length is refused too, as the terminating zero needs a byte: with a 108-byte sun_path,
    // 107 characters still fit.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return "";
    return path;
}

std::vector<pid_t> RotSocketPids(const std::string& dir) {
    std::vector<pid_t> pids;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return pids;
    const std::size_t suffix = std::strlen(kSocketSuffix);
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSocketSuffix) != 0) continue;
        std::string digits = name.substr(0, name.size() - suffix);
        // At most nine digits keeps the value at 999999999 or below, which fits a 32-bit pid_t and
        // cannot make stol throw.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0) pids.push_back(pid);
    }
    ::closedir(d);
    // readdir promises no order, so the ascending one is made here.
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace vantaro
