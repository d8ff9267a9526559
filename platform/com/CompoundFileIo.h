// Reading and writing compound files (the structured-storage file format) with
// libgsf. A file is handled as a whole: its top-level streams in memory, in
// directory order. Failures are STG_E_* codes, never a crash on a bad file.
#pragma once

#include "HResult.h"
#include "Types.h"

#include <string>
#include <vector>

namespace vantaro {

struct CompoundFileStream {
    std::string name;  // UTF-8
    std::vector<BYTE> bytes;
};

struct CompoundFileContents {
    std::vector<CompoundFileStream> streams;
    bool hasSubStorages = false;  // nested storages were present and left out
};

// STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED for file system
// failures; STG_E_INVALIDHEADER when the file is not a compound file;
// STG_E_DOCFILECORRUPT when it is one but cannot be read to the end.
HRESULT ReadCompoundFile(const std::string& path, CompoundFileContents* out);

// Writes the streams as a new compound file, replacing the file at path only
// once it is complete. STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED, STG_E_WRITEFAULT.
HRESULT WriteCompoundFile(const std::string& path, const std::vector<CompoundFileStream>& streams);

}  // namespace vantaro
