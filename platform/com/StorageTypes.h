// Access modes, seek origins and the status record shared by streams and
// storages (Stream.h, Storage.h).
#pragma once

#include "Guid.h"
#include "Types.h"

namespace vantaro {

// Access and sharing modes (grfMode). Only the access bits and STGM_CREATE
// change behaviour here; the sharing bits are accepted and not enforced.
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
inline constexpr DWORD STGM_ACCESS_MASK = 0x00000003;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_DIRECT = 0x00000000;
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;

constexpr bool StgModeCanRead(DWORD mode) { return (mode & STGM_ACCESS_MASK) != STGM_WRITE; }
constexpr bool StgModeCanWrite(DWORD mode) {
    return (mode & STGM_ACCESS_MASK) == STGM_WRITE || (mode & STGM_ACCESS_MASK) == STGM_READWRITE;
}

// Seek origins.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Element kinds.
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;

// Stat flags: STATFLAG_NONAME leaves pwcsName null.
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;

// Commit flags.
inline constexpr DWORD STGC_DEFAULT = 0;

// Status of a stream or storage. pwcsName is task memory (CoTaskMemFree) or null.
struct STATSTG {
    LPWSTR pwcsName = nullptr;
    DWORD type = 0;
    ULONGLONG cbSize = 0;
    DWORD grfMode = 0;
    CLSID clsid{};
};

}  // namespace vantaro
