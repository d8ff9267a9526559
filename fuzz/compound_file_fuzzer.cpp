// The compound-file reader (DVD bookmarks are kept in such files): any bytes
// read as a file end in the file's streams or a failure that says the file is
// not a compound file or is damaged; never a crash, a hang or unbounded memory.
#include "platform/com/CompoundFileIo.h"
#include "platform/com/HResult.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vantaro;

namespace {

// One in-memory file per process, refilled for each input.
const std::string& InputPath() {
    static const std::string path = [] {
        int fd = ::memfd_create("compound-input", 0);
        if (fd < 0) std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

int InputFd() { return std::stoi(InputPath().substr(std::string("/proc/self/fd/").size())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = InputFd();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

    CompoundFileContents contents;
    HRESULT hr = ReadCompoundFile(InputPath(), &contents);
    if (FAILED(hr) && hr != STG_E_INVALIDHEADER && hr != STG_E_DOCFILECORRUPT && hr != STG_E_READFAULT) std::abort();
    return 0;
}
