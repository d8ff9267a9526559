// A file written beside its final name and put in place in one step: Create
// makes an empty temporary file in the final file's folder, the caller writes
// it, Commit renames it over the final name. Whatever goes wrong before Commit,
// the temporary file is removed (Discard, or the destructor) and the final name
// is never left holding half a file.
#pragma once

#include "platform/com/HResult.h"

#include <string>

namespace vantaro {

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile() { Discard(); }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // S_OK, or the result for the reason the folder takes no new file
    // (WriteErrorResult); *error then says what failed.
    HRESULT Create(const std::string& finalPath, std::string* error);
    const std::string& TemporaryPath() const { return temporary_; }
    // Renames the temporary file to the final name.
    HRESULT Commit(std::string* error);
    void Discard();

private:
    std::string final_;
    std::string temporary_;
};

// The result code for a failed write or create with errno `error`: no space
// (also a file size limit or a quota) STG_E_MEDIUMFULL, no permission
// E_ACCESSDENIED, no such folder STG_E_PATHNOTFOUND, else STG_E_WRITEFAULT.
HRESULT WriteErrorResult(int error);

}  // namespace vantaro
