// A moniker naming an item by text: the delimiter followed by the item name,
// e.g. "!FilterGraph 0015A2C8 pid 1F4". It names entries of the running object
// table, and binding it looks the name up there.
#pragma once

#include "ComObject.h"
#include "Moniker.h"

#include <string>

namespace vantaro {

class ItemMoniker : public ComObject<IMoniker> {
public:
    ItemMoniker(std::u16string delimiter, std::u16string item);

    // The registered running object of this name; MK_E_UNAVAILABLE when none.
    HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) override;
    // Items have no storage: E_NOTIMPL.
    HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) override;
    // delimiter + item.
    HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPWSTR* ppszDisplayName) override;
    // Equal to any moniker with the same display name (exact, case-sensitive).
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override;
    HRESULT Hash(DWORD* pdwHash) override;

    const std::u16string& Delimiter() const { return delimiter_; }
    const std::u16string& Item() const { return item_; }

private:
    std::u16string delimiter_;
    std::u16string item_;
};

// Makes an item moniker. E_POINTER for a null out parameter, E_INVALIDARG for a
// null item; a null delimiter is taken as empty.
HRESULT CreateItemMoniker(LPCWSTR lpszDelim, LPCWSTR lpszItem, IMoniker** ppmk);

}  // namespace vantaro
