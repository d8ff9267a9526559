/*
 * Turns a file name into S_OK or one specific failure by converting it to UTF-8 and asking the
 * file system about it, without opening the file.
 */
#include "platform/dshow/base/MediaFileCheck.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/com/Utf16.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaro {

HRESULT CheckMediaFile(LPCWSTR fileName) {
    if (!fileName) return E_POINTER;
    auto path = Utf16ToUtf8(WideView(fileName));
    if (!path || path->empty() || path->find('\0') != std::string::npos) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    struct stat info {};
    // stat follows symbolic links, so a link is judged by its target and a dangling one ends as
    // ERROR_FILE_NOT_FOUND.
    if (::stat(path->c_str(), &info) != 0) {
        switch (errno) {
            case ENOENT: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            case ENOTDIR: return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
            case EACCES: return E_ACCESSDENIED;
            case ENAMETOOLONG: return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
            case ELOOP: return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);
            default: return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
    }
    if (S_ISDIR(info.st_mode)) return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    // Pipes and devices could block the reader for ever or never end; only plain files play.
    if (!S_ISREG(info.st_mode)) return HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE);
    // Permission is tested before size: an unreadable file of 0 bytes gives E_ACCESSDENIED, not
    // VFW_E_UNKNOWN_FILE_TYPE.
    if (::access(path->c_str(), R_OK) != 0) return E_ACCESSDENIED;
    if (info.st_size == 0) return VFW_E_UNKNOWN_FILE_TYPE;  // nothing to recognise
    return S_OK;
}

}  // namespace vantaro
