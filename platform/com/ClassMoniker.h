// A moniker naming a registered class (ClassRegistry.h), as the media graph's
// intelligent connect hands them to its site: binding creates an object of the
// class, and its property bag holds "CLSID" (the curly-brace string) and
// "FriendlyName" (when the class has one). Display name "clsid:{...}".
#pragma once

#include "ComObject.h"
#include "Moniker.h"

namespace vantaro {

class ClassMoniker : public ComObject<IMoniker> {
public:
    explicit ClassMoniker(REFCLSID clsid);

    // CoCreateInstance of the class.
    HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) override;
    // IID_IPropertyBag gives a new bag with the class's CLSID and FriendlyName;
    // other interfaces E_NOINTERFACE.
    HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) override;
    HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPWSTR* ppszDisplayName) override;
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override;
    HRESULT Hash(DWORD* pdwHash) override;

    const CLSID& ClassId() const { return clsid_; }

private:
    std::u16string DisplayName() const;

    CLSID clsid_;
};

HRESULT CreateClassMoniker(REFCLSID rclsid, IMoniker** ppmk);

}  // namespace vantaro
