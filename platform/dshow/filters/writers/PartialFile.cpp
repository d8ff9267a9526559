/*
 * Reserves a uniquely named temporary file next to the final one and later renames or deletes it.
 * Create keeps only the names and closes its descriptor, so the caller reopens the file by
 * TemporaryPath. A non-empty temporary_ means there is a file to commit or remove; Commit and
 * Discard both clear it.
 */
#include "platform/dshow/filters/writers/PartialFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vantaro {

HRESULT WriteErrorResult(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return STG_E_MEDIUMFULL;
        case EACCES:
        case EPERM:
        case EROFS:
            return E_ACCESSDENIED;
        case ENOENT:
        case ENOTDIR:
            return STG_E_PATHNOTFOUND;
        default:
            return STG_E_WRITEFAULT;
    }
}

HRESULT PartialFile::Create(const std::string& finalPath, std::string* error) {
    Discard();
    // "/a/b.mp4" splits into "/a/" and "b.mp4"; a name without a slash gives an empty folder,
    // hence the current directory. Sharing the folder keeps the later rename within one directory.
    std::size_t slash = finalPath.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    // Hidden and unlike any media file name, so that nothing picks it up as one;
    // made with the mode any new file gets (the umask applies), as the final file would be.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + "." + name + ".partial-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail on an existing name, and only that case is worth another try,
        // with the next counter value. Other errors would repeat, so they end the loop.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        int e = errno;
        *error = "Cannot create a file in the folder of " + finalPath + ": " + std::strerror(e);
        return WriteErrorResult(e);
    }
    ::close(fd);
    final_ = finalPath;
    temporary_ = temporary;
    return S_OK;
}

HRESULT PartialFile::Commit(std::string* error) {
    if (temporary_.empty()) return E_UNEXPECTED;
    // rename replaces an existing file of the final name in one step, so a reader sees either the
    // old file or the complete new one.
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        int e = errno;
        *error = "Cannot put the written file in place as " + final_ + ": " + std::strerror(e);
        Discard();
        return WriteErrorResult(e);
    }
    temporary_.clear();
    return S_OK;
}

void PartialFile::Discard() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace vantaro
