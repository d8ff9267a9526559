// Named values an object hands out about itself, e.g. a filter moniker's
// "CLSID" (curly-brace string) and "FriendlyName".
#pragma once

#include "Unknown.h"
#include "Variant.h"

namespace vantaro {

// Receives errors while reading a bag; this layer never reports any.
struct IErrorLog;

struct IPropertyBag : IUnknown {
    VANTARO_INTERFACE("{55272A00-42CB-11CE-8135-00AA004BB851}", IUnknown)
    // S_OK and the value in *pVar; E_INVALIDARG when there is no such property
    // (pVar then untouched); E_POINTER for a null name or pVar.
    virtual HRESULT Read(LPCWSTR pszPropName, Variant* pVar, IErrorLog* pErrorLog) = 0;
    // Adds or replaces the property.
    virtual HRESULT Write(LPCWSTR pszPropName, const Variant* pVar) = 0;
};

inline constexpr IID IID_IPropertyBag = IPropertyBag::iid;

}  // namespace vantaro
