// A seekable stream over bytes in memory. Used on its own to save objects and
// in tests, and by compound files for the streams they hand out: there several
// stream objects may share one StreamBuffer, each with its own position.
#pragma once

#include "ComObject.h"
#include "Stream.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

// The bytes of one stream. `modified` tells the owner that it must be written back.
struct StreamBuffer {
    std::mutex mutex;
    std::vector<BYTE> bytes;
    bool modified = false;
};

class MemoryStream : public ComObject<IStream> {
public:
    // An empty stream open for reading and writing.
    MemoryStream();
    // A stream open for reading and writing that starts with these bytes.
    explicit MemoryStream(std::vector<BYTE> initial);
    // A stream over a shared buffer with the given access mode (STGM_*) and name.
    // owner, if given, is kept alive as long as this stream.
    MemoryStream(std::shared_ptr<StreamBuffer> buffer, DWORD grfMode, std::u16string name,
                 ComPtr<IUnknown> owner = nullptr);

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) override;
    HRESULT SetSize(ULONGLONG libNewSize) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

    // A copy of all bytes.
    std::vector<BYTE> Bytes() const;

private:
    std::shared_ptr<StreamBuffer> buffer_;
    DWORD mode_;
    std::u16string name_;
    ComPtr<IUnknown> owner_;
    ULONGLONG position_ = 0;
};

}  // namespace vantaro
