// An object told about the object that hosts it (its site), which it may query
// for callbacks. Setting a new site replaces the old one; nullptr clears it.
#pragma once

#include "Unknown.h"

namespace vantaro {

struct IObjectWithSite : IUnknown {
    VANTARO_INTERFACE("{FC4801A3-2BA9-11CF-A229-00AA003D7352}", IUnknown)
    // Keeps a reference to pUnkSite (releasing the previous site).
    virtual HRESULT SetSite(IUnknown* pUnkSite) = 0;
    // The site as interface riid; E_FAIL when there is none.
    virtual HRESULT GetSite(REFIID riid, void** ppvSite) = 0;
};

inline constexpr IID IID_IObjectWithSite = IObjectWithSite::iid;

}  // namespace vantaro
