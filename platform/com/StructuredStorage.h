// Creating and opening compound files: real structured-storage files that
// other tools (for example `gsf list FILE`) read. Names are UTF-16 paths.
#pragma once

#include "Storage.h"

namespace vantaro {

using SNB = LPWSTR*;  // a list of element names to exclude; not supported, pass nullptr

// Creates a compound file with no streams, now, and returns its storage.
// grfMode needs write access (STGM_WRITE or STGM_READWRITE), else STG_E_INVALIDFLAG.
// With STGM_CREATE an existing file is replaced; without it an existing file is
// STG_E_FILEALREADYEXISTS. A missing folder is STG_E_PATHNOTFOUND, a folder we
// may not write STG_E_ACCESSDENIED, a null or unconvertible name STG_E_INVALIDNAME.
HRESULT StgCreateDocfile(LPCWSTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);

// Opens a compound file. STG_E_FILENOTFOUND for a missing file,
// STG_E_ACCESSDENIED without permission, STG_E_INVALIDHEADER for a file that is
// not a compound file, STG_E_DOCFILECORRUPT for a damaged or truncated one.
// Opening with write access a file that holds nested storages is
// STG_E_INVALIDFUNCTION (writing it back would lose them). The priority storage
// is ignored; an exclusion list is STG_E_INVALIDFUNCTION.
HRESULT StgOpenStorage(LPCWSTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                       IStorage** ppstgOpen);

}  // namespace vantaro
