/*
 * Implements a moniker whose whole identity is the text delimiter + item. Display name, comparison
 * and hash all build that same string, and binding hands the moniker to the running object table,
 * then asks the object found for the wanted interface.
 */
#include "ItemMoniker.h"

#include "RunningObjectTable.h"
#include "TaskMem.h"

#include <functional>

namespace vantaro {

ItemMoniker::ItemMoniker(std::u16string delimiter, std::u16string item)
    : delimiter_(std::move(delimiter)), item_(std::move(item)) {}

HRESULT ItemMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID riidResult, void** ppvResult) {
    if (!ppvResult) return E_POINTER;
    *ppvResult = nullptr;
    ComPtr<IRunningObjectTable> table;
    HRESULT hr = GetRunningObjectTable(0, table.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> object;
    // Compares with S_OK instead of using FAILED, so that a success code such as S_FALSE also
    // counts as not found.
    if (table->GetObject(this, object.Put()) != S_OK) return MK_E_UNAVAILABLE;
    return object->QueryInterface(riidResult, ppvResult);
}

HRESULT ItemMoniker::BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppvObj) {
    if (ppvObj) *ppvObj = nullptr;
    return E_NOTIMPL;
}

HRESULT ItemMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPWSTR* ppszDisplayName) {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = CoTaskMemDupString(delimiter_ + item_);
    return *ppszDisplayName ? S_OK : E_OUTOFMEMORY;
}

HRESULT ItemMoniker::IsEqual(IMoniker* pmkOtherMoniker) {
    if (!pmkOtherMoniker) return E_INVALIDARG;
    // Only the joined text matters: "!" with "A" equals an empty delimiter with "!A".
    return MonikerDisplayName(pmkOtherMoniker) == delimiter_ + item_ ? S_OK : S_FALSE;
}

// Hashes the text that IsEqual compares, so equal item monikers get equal hashes.
HRESULT ItemMoniker::Hash(DWORD* pdwHash) {
    if (!pdwHash) return E_POINTER;
    *pdwHash = static_cast<DWORD>(std::hash<std::u16string>{}(delimiter_ + item_));
    return S_OK;
}

HRESULT CreateItemMoniker(LPCWSTR lpszDelim, LPCWSTR lpszItem, IMoniker** ppmk) {
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    if (!lpszItem) return E_INVALIDARG;
    *ppmk = MakeCom<ItemMoniker>(lpszDelim ? lpszDelim : u"", lpszItem).Detach();
    return S_OK;
}

}  // namespace vantaro
