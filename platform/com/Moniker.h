// Monikers: objects that name another object. Item monikers name entries of the
// running object table; class monikers name registered classes and hand out
// their property bag (see ItemMoniker.h, ClassMoniker.h).
// Bind contexts are not used by this layer: pass nullptr wherever one is asked for.
#pragma once

#include "Unknown.h"

#include <string>

namespace vantaro {

struct IBindCtx;

struct IMoniker : IUnknown {
    VANTARO_INTERFACE("{0000000F-0000-0000-C000-000000000046}", IUnknown)
    // The named object, as interface riidResult.
    virtual HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) = 0;
    // Storage of the named object, e.g. its IPropertyBag.
    virtual HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) = 0;
    // The moniker's text form in task memory (CoTaskMemFree).
    virtual HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPWSTR* ppszDisplayName) = 0;
    // S_OK when pmkOtherMoniker names the same object, S_FALSE when not.
    virtual HRESULT IsEqual(IMoniker* pmkOtherMoniker) = 0;
    virtual HRESULT Hash(DWORD* pdwHash) = 0;
};

inline constexpr IID IID_IMoniker = IMoniker::iid;

struct IEnumMoniker : IUnknown {
    VANTARO_INTERFACE("{00000102-0000-0000-C000-000000000046}", IUnknown)
    // Up to celt monikers, each with a reference for the caller; S_FALSE when fewer.
    virtual HRESULT Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMoniker** ppenum) = 0;
};

inline constexpr IID IID_IEnumMoniker = IEnumMoniker::iid;

// The display name of any moniker as a string; empty when it has none.
std::u16string MonikerDisplayName(IMoniker* moniker);

}  // namespace vantaro
