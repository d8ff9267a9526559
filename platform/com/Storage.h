// A storage: a named set of streams, the root of a compound file
// (StructuredStorage.h creates and opens them).
#pragma once

#include "Stream.h"

namespace vantaro {

struct IStorage : IUnknown {
    VANTARO_INTERFACE("{0000000B-0000-0000-C000-000000000046}", IUnknown)
    // Creates a stream. With STGM_CREATE in grfMode an existing stream of that
    // name is replaced, else that is STG_E_FILEALREADYEXISTS. Names are 1 to 31
    // characters without '/', '\\', ':' or '!' (STG_E_INVALIDNAME otherwise) and
    // compare without regard to ASCII case.
    virtual HRESULT CreateStream(LPCWSTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream** ppstm) = 0;
    // Opens an existing stream; STG_E_FILENOTFOUND when there is none.
    virtual HRESULT OpenStream(LPCWSTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                               IStream** ppstm) = 0;
    virtual HRESULT DestroyElement(LPCWSTR pwcsName) = 0;
    // Writes the storage to its file now. Otherwise this happens when the last
    // reference to the storage and its streams goes, where a failure cannot be reported.
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

inline constexpr IID IID_IStorage = IStorage::iid;

}  // namespace vantaro
