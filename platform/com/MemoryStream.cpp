/*
 * Reads and writes a StreamBuffer at a position that belongs to the stream object. The buffer's
 * mutex guards both the bytes and the position, so streams sharing a buffer can be used from
 * different threads. Write and SetSize set the modified flag, from which CompoundStorage learns
 * that the file needs writing.
 */
#include "MemoryStream.h"

#include "TaskMem.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vantaro {

namespace {

// Grows the buffer to at least size bytes; false when memory runs out.
bool GrowTo(std::vector<BYTE>& bytes, ULONGLONG size) {
    if (size <= bytes.size()) return true;
    // Checked before the cast to size_t, which could cut off a larger value.
    if (size > bytes.max_size()) return false;
    try {
        // New bytes are zero. Exceptions are turned into false here, so callers can return
        // STG_E_MEDIUMFULL.
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

MemoryStream::MemoryStream() : MemoryStream(std::make_shared<StreamBuffer>(), STGM_READWRITE, u"") {}

// Needs no lock, as nothing else holds the new buffer yet. modified stays false.
MemoryStream::MemoryStream(std::vector<BYTE> initial) : MemoryStream() { buffer_->bytes = std::move(initial); }

MemoryStream::MemoryStream(std::shared_ptr<StreamBuffer> buffer, DWORD grfMode, std::u16string name,
                           ComPtr<IUnknown> owner)
    : buffer_(std::move(buffer)), mode_(grfMode), name_(std::move(name)), owner_(std::move(owner)) {}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (!StgModeCanRead(mode_)) return STG_E_ACCESSDENIED;
    std::lock_guard lock(buffer_->mutex);
    const auto& bytes = buffer_->bytes;
    ULONG count = 0;
    // The position may lie past the end, where the unsigned subtraction would wrap. With 10 bytes,
    // position 8 and cb 5, count is 2; at the end it is 0, still with S_OK.
    if (position_ < bytes.size())
        count = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - position_));
    if (count) std::memcpy(pv, bytes.data() + position_, count);
    position_ += count;
    if (pcbRead) *pcbRead = count;
    return S_OK;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (!StgModeCanWrite(mode_)) return STG_E_ACCESSDENIED;
    // Returns before growing, so an empty write past the end does not lengthen the stream.
    if (cb == 0) return S_OK;
    std::lock_guard lock(buffer_->mutex);
    auto& bytes = buffer_->bytes;
    // The first test keeps position_ + cb from wrapping. Writing 2 bytes at position 10 of a
    // 4-byte buffer grows it to 12, with bytes 4 to 9 zero.
    if (position_ > std::numeric_limits<ULONGLONG>::max() - cb || !GrowTo(bytes, position_ + cb))
        return STG_E_MEDIUMFULL;
    std::memcpy(bytes.data() + position_, pv, cb);
    position_ += cb;
    buffer_->modified = true;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) {
    std::lock_guard lock(buffer_->mutex);
    ULONGLONG base = 0;
    switch (dwOrigin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = position_; break;
        case STREAM_SEEK_END: base = buffer_->bytes.size(); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    ULONGLONG target = 0;
    if (dlibMove < 0) {
        // Negating the smallest LONGLONG directly would overflow, so 1 is added before and after:
        // -1 gives 1, and the minimum gives 2^63.
        ULONGLONG back = static_cast<ULONGLONG>(-(dlibMove + 1)) + 1;
        if (back > base) return STG_E_INVALIDFUNCTION;
        target = base - back;
    } else {
        if (static_cast<ULONGLONG>(dlibMove) > std::numeric_limits<ULONGLONG>::max() - base)
            return STG_E_INVALIDFUNCTION;
        target = base + static_cast<ULONGLONG>(dlibMove);
    }
    // A target past the end is accepted; the buffer grows only on a later Write.
    position_ = target;
    if (plibNewPosition) *plibNewPosition = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULONGLONG libNewSize) {
    if (!StgModeCanWrite(mode_)) return STG_E_ACCESSDENIED;
    std::lock_guard lock(buffer_->mutex);
    auto& bytes = buffer_->bytes;
    // Shrinking moves no stream's position; one left past the end reads 0 bytes.
    if (libNewSize < bytes.size())
        bytes.resize(static_cast<std::size_t>(libNewSize));
    else if (!GrowTo(bytes, libNewSize))
        return STG_E_MEDIUMFULL;
    buffer_->modified = true;
    return S_OK;
}

// Writes are already in the shared buffer; saving to disk is up to the storage.
HRESULT MemoryStream::Commit(DWORD) { return S_OK; }

HRESULT MemoryStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = STATSTG{};
    if (grfStatFlag != STATFLAG_NONAME) {
        pstatstg->pwcsName = CoTaskMemDupString(name_);
        if (!pstatstg->pwcsName) return E_OUTOFMEMORY;
    }
    pstatstg->type = STGTY_STREAM;
    pstatstg->grfMode = mode_;
    // Only the size needs the lock, as name and mode do not change after construction.
    std::lock_guard lock(buffer_->mutex);
    pstatstg->cbSize = buffer_->bytes.size();
    return S_OK;
}

std::vector<BYTE> MemoryStream::Bytes() const {
    std::lock_guard lock(buffer_->mutex);
    return buffer_->bytes;
}

}  // namespace vantaro
