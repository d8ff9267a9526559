// The storage of a compound file on disk. Its streams live in memory while the
// storage is open; a storage with write access writes the whole file back on
// Commit and, if anything changed since, when the last reference to it and to
// its streams goes. Streams keep their storage alive.
// Only top-level streams are kept: nested storages are not supported.
#pragma once

#include "ComObject.h"
#include "CompoundFileIo.h"
#include "MemoryStream.h"
#include "Storage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

class CompoundStorage : public ComObject<IStorage> {
public:
    // path is UTF-8; initial holds the streams read from the file, if any.
    CompoundStorage(std::string path, std::u16string displayName, DWORD grfMode,
                    std::vector<CompoundFileStream> initial);
    ~CompoundStorage() override;

    HRESULT CreateStream(LPCWSTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                         IStream** ppstm) override;
    HRESULT OpenStream(LPCWSTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override;
    HRESULT DestroyElement(LPCWSTR pwcsName) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

    // Whether name is a valid stream name (1 to 31 characters, none of / \ : !
    // and no control characters).
    static bool IsValidStreamName(std::u16string_view name);

private:
    struct Element {
        std::u16string name;
        std::shared_ptr<StreamBuffer> buffer;
    };

    Element* FindLocked(std::u16string_view name);
    bool DirtyLocked() const;
    HRESULT WriteLocked();

    std::mutex mutex_;
    std::string path_;
    std::u16string displayName_;
    DWORD mode_;
    std::vector<Element> elements_;
    bool structureChanged_ = false;
};

}  // namespace vantaro
