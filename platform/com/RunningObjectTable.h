// The running object table: objects registered under a moniker's display name
// so that others can find them, e.g. a playing media graph an inspection tool
// looks at. The table holds a reference to each object until its registration
// is revoked. A name may be registered more than once; each registration has its
// own cookie (never 0), and a lookup finds the earliest one still registered.
#pragma once

#include "Moniker.h"

#include <string>
#include <vector>

namespace vantaro {

inline constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
inline constexpr DWORD ROTFLAGS_ALLOWANYCLIENT = 0x2;

struct IRunningObjectTable : IUnknown {
    VANTARO_INTERFACE("{00000010-0000-0000-C000-000000000046}", IUnknown)
    // S_OK, or MK_S_MONIKERALREADYREGISTERED when the name was registered
    // already (the new registration still counts). E_INVALIDARG without an
    // object or moniker, E_POINTER without pdwRegister. The flags are accepted
    // as given: the table always holds a reference.
    virtual HRESULT Register(DWORD grfFlags, IUnknown* punkObject, IMoniker* pmkObjectName, DWORD* pdwRegister) = 0;
    // Ends a registration and releases its object; E_INVALIDARG for an unknown cookie.
    virtual HRESULT Revoke(DWORD dwRegister) = 0;
    // S_OK when an object is registered under the moniker's name, S_FALSE when not.
    virtual HRESULT IsRunning(IMoniker* pmkObjectName) = 0;
    // The object registered under the moniker's name; MK_E_UNAVAILABLE when none.
    virtual HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) = 0;
    // The monikers of all registrations, in order of registration.
    virtual HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) = 0;

    // Lookup by display name; MK_E_UNAVAILABLE when none.
    virtual HRESULT GetObjectByName(LPCWSTR pszDisplayName, IUnknown** ppunkObject) = 0;
    // The display names of all registrations, in order of registration.
    virtual HRESULT GetRunningNames(std::vector<std::u16string>* names) = 0;
};

inline constexpr IID IID_IRunningObjectTable = IRunningObjectTable::iid;

// The process's table; outside tools of the same user see its names and may
// ask its objects to describe themselves (SharedRotStore.h). reserved must be
// 0 (E_INVALIDARG otherwise).
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot);

}  // namespace vantaro
