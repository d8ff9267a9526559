/*
 * Serves a compound file from memory: the constructor takes over the loaded streams, CreateStream
 * and OpenStream hand out MemoryStream objects over the stored buffers, and WriteLocked sends the
 * whole set back through WriteCompoundFile. mutex_ guards the element list, while each buffer has
 * its own mutex because streams write to it without going through the storage. Where both are
 * needed, mutex_ is taken first. Methods ending in Locked expect the caller to hold mutex_.
 */
#include "CompoundStorage.h"

#include "TaskMem.h"
#include "Utf16.h"

#include <algorithm>

namespace vantaro {

namespace {

// Names in a compound file compare without regard to ASCII case.
bool SameName(std::u16string_view a, std::u16string_view b) {
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    // The sizes must match first, since std::equal reads as many characters of b as a has. Only a
    // to z fold: "data" equals "DATA", but é and É stay different.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

}  // namespace

CompoundStorage::CompoundStorage(std::string path, std::u16string displayName, DWORD grfMode,
                                 std::vector<CompoundFileStream> initial)
    : path_(std::move(path)), displayName_(std::move(displayName)), mode_(grfMode) {
    for (auto& stream : initial) {
        auto buffer = std::make_shared<StreamBuffer>();
        buffer->bytes = std::move(stream.bytes);
        // Names come from libgsf as UTF-8 it produced itself; an unconvertible
        // one could not be opened by name anyway.
        if (auto name = Utf8ToUtf16(stream.name)) elements_.push_back({std::move(*name), std::move(buffer)});
    }
}

CompoundStorage::~CompoundStorage() {
    std::lock_guard lock(mutex_);
    // Runs once no stream refers to the storage any more, as the streams it hands out hold it as
    // their owner. An unchanged file is not rewritten.
    if (StgModeCanWrite(mode_) && DirtyLocked()) WriteLocked();
}

bool CompoundStorage::IsValidStreamName(std::u16string_view name) {
    // A directory entry of a compound file has room for 32 UTF-16 units including the terminator.
    // Streams loaded by the constructor skip this check and are still written back.
    if (name.empty() || name.size() > 31) return false;
    return std::none_of(name.begin(), name.end(), [](char16_t c) {
        return c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'!';
    });
}

HRESULT CompoundStorage::CreateStream(LPCWSTR pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm) {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (!pwcsName || !IsValidStreamName(pwcsName)) return STG_E_INVALIDNAME;
    if (!StgModeCanWrite(mode_)) return STG_E_ACCESSDENIED;
    std::lock_guard lock(mutex_);
    Element* existing = FindLocked(pwcsName);
    if (existing && !(grfMode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    auto buffer = std::make_shared<StreamBuffer>();
    // Replacing swaps in a new buffer but keeps the element's place and spelling. Streams opened
    // earlier keep the old buffer, so what they write no longer reaches the file.
    if (existing)
        existing->buffer = buffer;
    else
        elements_.push_back({pwcsName, buffer});
    structureChanged_ = true;
    ComPtr<MemoryStream> stream = MakeCom<MemoryStream>(buffer, grfMode, pwcsName, AsUnknown());
    *ppstm = stream.Detach();
    return S_OK;
}

HRESULT CompoundStorage::OpenStream(LPCWSTR pwcsName, void*, DWORD grfMode, DWORD, IStream** ppstm) {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (!pwcsName || !IsValidStreamName(pwcsName)) return STG_E_INVALIDNAME;
    // The storage's own mode limits its streams: with a read-only storage, changes to a stream
    // would never be written back.
    if (StgModeCanWrite(grfMode) && !StgModeCanWrite(mode_)) return STG_E_ACCESSDENIED;
    std::lock_guard lock(mutex_);
    Element* element = FindLocked(pwcsName);
    if (!element) return STG_E_FILENOTFOUND;
    ComPtr<MemoryStream> stream = MakeCom<MemoryStream>(element->buffer, grfMode, element->name, AsUnknown());
    *ppstm = stream.Detach();
    return S_OK;
}

HRESULT CompoundStorage::DestroyElement(LPCWSTR pwcsName) {
    if (!pwcsName || !IsValidStreamName(pwcsName)) return STG_E_INVALIDNAME;
    if (!StgModeCanWrite(mode_)) return STG_E_ACCESSDENIED;
    std::lock_guard lock(mutex_);
    Element* element = FindLocked(pwcsName);
    if (!element) return STG_E_FILENOTFOUND;
    // FindLocked returns a pointer into the vector, so subtracting data() gives the index. The
    // pointer must not be used after the erase.
    elements_.erase(elements_.begin() + (element - elements_.data()));
    structureChanged_ = true;
    return S_OK;
}

HRESULT CompoundStorage::Commit(DWORD) {
    if (!StgModeCanWrite(mode_)) return S_OK;
    std::lock_guard lock(mutex_);
    // Unlike the destructor, writes even when nothing has changed.
    return WriteLocked();
}

HRESULT CompoundStorage::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = STATSTG{};
    if (grfStatFlag != STATFLAG_NONAME) {
        pstatstg->pwcsName = CoTaskMemDupString(displayName_);
        if (!pstatstg->pwcsName) return E_OUTOFMEMORY;
    }
    pstatstg->type = STGTY_STORAGE;
    pstatstg->grfMode = mode_;
    return S_OK;
}

CompoundStorage::Element* CompoundStorage::FindLocked(std::u16string_view name) {
    for (auto& element : elements_)
        if (SameName(element.name, name)) return &element;
    return nullptr;
}

bool CompoundStorage::DirtyLocked() const {
    if (structureChanged_) return true;
    return std::any_of(elements_.begin(), elements_.end(), [](const Element& e) {
        std::lock_guard lock(e.buffer->mutex);
        return e.buffer->modified;
    });
}

HRESULT CompoundStorage::WriteLocked() {
    std::vector<CompoundFileStream> streams;
    for (const auto& element : elements_) {
        auto name = Utf16ToUtf8(element.name);
        if (!name) return STG_E_INVALIDNAME;
        std::lock_guard lock(element.buffer->mutex);
        // Copies the bytes, so that the buffer's mutex is not held during file output.
        streams.push_back({std::move(*name), element.buffer->bytes});
    }
    HRESULT hr = WriteCompoundFile(path_, streams);
    // After a failure the change flags stay set, so the destructor tries again.
    if (FAILED(hr)) return hr;
    structureChanged_ = false;
    for (const auto& element : elements_) {
        std::lock_guard lock(element.buffer->mutex);
        element.buffer->modified = false;
    }
    return S_OK;
}

}  // namespace vantaro
