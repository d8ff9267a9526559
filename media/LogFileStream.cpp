/*
 * Opens, locks and then empties a log file, raising a readable Exception if a step fails, and
 * keeps the descriptor until destruction.
 */
#include "LogFileStream.h"

#include "platform/vcl/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantaro {

TLogFileStream::TLogFileStream(const std::string& Path) {
    if (Path.empty()) throw Exception("Cannot create file \"\": no file name given");
    // Lock before truncating, so that a log another opener holds is left intact.
    int fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw Exception("Cannot create file \"" + Path + "\". " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw Exception("Cannot create file \"" + Path + "\". It is in use by another process");
    }
    if (::ftruncate(fd, 0) != 0) {
        // Saved first, because close may overwrite errno.
        int error = errno;
        ::close(fd);
        throw Exception("Cannot create file \"" + Path + "\". " + std::strerror(error));
    }
    // Set only on success. A throwing constructor runs no destructor, so the failure paths above
    // close fd themselves.
    FHandle = fd;
}

TLogFileStream::~TLogFileStream() {
    // Closing also gives up the lock.
    if (FHandle >= 0) ::close(FHandle);
}

}  // namespace vantaro
