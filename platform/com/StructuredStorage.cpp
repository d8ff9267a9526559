/*
 * Creates and opens compound files by path and returns a CompoundStorage for each. Both calls
 * clear the out pointer, convert the name and do their file work before the storage is made, so a
 * file error is returned and leaves the caller with null.
 */
#include "StructuredStorage.h"

#include "CompoundFileIo.h"
#include "CompoundStorage.h"
#include "Utf16.h"

#include <filesystem>
#include <system_error>

namespace vantaro {

namespace {

HRESULT PathOf(LPCWSTR name, std::string* path) {
    if (!name || !*name) return STG_E_INVALIDNAME;
    auto utf8 = Utf16ToUtf8(name);
    if (!utf8) return STG_E_INVALIDNAME;
    *path = std::move(*utf8);
    return S_OK;
}

}  // namespace

HRESULT StgCreateDocfile(LPCWSTR pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    std::string path;
    if (HRESULT hr = PathOf(pwcsName, &path); FAILED(hr)) return hr;
    if (!StgModeCanWrite(grfMode)) return STG_E_INVALIDFLAG;
    std::error_code ec;
    // When exists itself fails it returns false, and the write below is left to report the error.
    if (!(grfMode & STGM_CREATE) && std::filesystem::exists(path, ec)) return STG_E_FILEALREADYEXISTS;
    // Writes a file without streams at once, so a bad path shows here and not at a later commit.
    if (HRESULT hr = WriteCompoundFile(path, {}); FAILED(hr)) return hr;
    auto storage = MakeCom<CompoundStorage>(path, pwcsName, grfMode, std::vector<CompoundFileStream>{});
    *ppstgOpen = storage.Detach();
    return S_OK;
}

HRESULT StgOpenStorage(LPCWSTR pwcsName, IStorage*, DWORD grfMode, SNB snbExclude, DWORD, IStorage** ppstgOpen) {
    if (!ppstgOpen) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (snbExclude) return STG_E_INVALIDFUNCTION;
    std::string path;
    if (HRESULT hr = PathOf(pwcsName, &path); FAILED(hr)) return hr;
    CompoundFileContents contents;
    if (HRESULT hr = ReadCompoundFile(path, &contents); FAILED(hr)) return hr;
    // Known only after reading; read-only opening of such a file goes on.
    if (contents.hasSubStorages && StgModeCanWrite(grfMode)) return STG_E_INVALIDFUNCTION;
    auto storage = MakeCom<CompoundStorage>(path, pwcsName, grfMode, std::move(contents.streams));
    *ppstgOpen = storage.Detach();
    return S_OK;
}

}  // namespace vantaro
