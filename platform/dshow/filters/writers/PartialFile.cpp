#include "platform/dshow/filters/writers/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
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
    std::size_t slash = finalPath.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    // Hidden and unlike any media file name, so that nothing picks it up as one.
    std::string pattern = folder + "." + name + ".partial-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        int e = errno;
        *error = "Cannot create a file in the folder of " + finalPath + ": " + std::strerror(e);
        return WriteErrorResult(e);
    }
    ::close(fd);
    final_ = finalPath;
    temporary_ = pattern;
    return S_OK;
}

HRESULT PartialFile::Commit(std::string* error) {
    if (temporary_.empty()) return E_UNEXPECTED;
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
