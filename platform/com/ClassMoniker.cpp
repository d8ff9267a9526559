/*
 * Implements a moniker whose only state is a class id, from which each answer is worked out on
 * request. Binding to an object creates an instance, while binding to storage builds a property
 * bag from the id and the registry. The display name serves both callers and the equality test.
 */
#include "ClassMoniker.h"

#include "ClassRegistry.h"
#include "CoCreateInstance.h"
#include "MemoryPropertyBag.h"
#include "TaskMem.h"

namespace vantaro {

namespace {

// Turns each char into one UTF-16 unit, which is correct for ASCII text such as a GUID string.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

ClassMoniker::ClassMoniker(REFCLSID clsid) : clsid_(clsid) {}

HRESULT ClassMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID riidResult, void** ppvResult) {
    return CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER, riidResult, ppvResult);
}

HRESULT ClassMoniker::BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppvObj) {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (riid != IPropertyBag::iid) return E_NOINTERFACE;
    auto bag = MakeCom<MemoryPropertyBag>();
    bag->Set(u"CLSID", Widen(GuidToString(clsid_)));
    // The registry is asked at each bind, so the name is the current one; an unregistered class
    // gets a bag with CLSID alone.
    if (auto entry = ClassRegistry::Instance().Find(clsid_); entry && !entry->friendlyName.empty())
        bag->Set(u"FriendlyName", entry->friendlyName);
    *ppvObj = static_cast<IPropertyBag*>(bag.Detach());
    return S_OK;
}

HRESULT ClassMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPWSTR* ppszDisplayName) {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = CoTaskMemDupString(DisplayName());
    return *ppszDisplayName ? S_OK : E_OUTOFMEMORY;
}

HRESULT ClassMoniker::IsEqual(IMoniker* pmkOtherMoniker) {
    if (!pmkOtherMoniker) return E_INVALIDARG;
    // Comparing names instead of types lets a different moniker class with the same display name
    // count as equal.
    return MonikerDisplayName(pmkOtherMoniker) == DisplayName() ? S_OK : S_FALSE;
}

HRESULT ClassMoniker::Hash(DWORD* pdwHash) {
    if (!pdwHash) return E_POINTER;
    *pdwHash = static_cast<DWORD>(std::hash<CLSID>{}(clsid_));
    return S_OK;
}

std::u16string ClassMoniker::DisplayName() const { return u"clsid:" + Widen(GuidToString(clsid_)); }

HRESULT CreateClassMoniker(REFCLSID rclsid, IMoniker** ppmk) {
    if (!ppmk) return E_POINTER;
    *ppmk = MakeCom<ClassMoniker>(rclsid).Detach();
    return S_OK;
}

}  // namespace vantaro
