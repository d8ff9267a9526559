// Byte streams: sequential read/write and the seekable stream that objects
// save themselves into (OleSaveToStream) and that compound files hand out.
#pragma once

#include "StorageTypes.h"
#include "Unknown.h"

namespace vantaro {

struct ISequentialStream : IUnknown {
    VANTARO_INTERFACE("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}", IUnknown)
    // Reads up to cb bytes; fewer (even 0) at the end of the stream is still S_OK.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream {
    VANTARO_INTERFACE("{0000000C-0000-0000-C000-000000000046}", ISequentialStream)
    // Moves the position; a position before the start is STG_E_INVALIDFUNCTION,
    // one past the end is allowed (writing there fills the gap with zeros).
    virtual HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG libNewSize) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

inline constexpr IID IID_ISequentialStream = ISequentialStream::iid;
inline constexpr IID IID_IStream = IStream::iid;

}  // namespace vantaro
