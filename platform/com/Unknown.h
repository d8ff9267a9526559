// The base interface of the object model: interface lookup by id and reference counting.
//
// Every interface struct carries its id as `iid` and answers `Implements(id)` for
// its own id and those of the interfaces it derives from, so that one generic
// QueryInterface (ComObject.h) serves every class. Declare an interface with
//
//   struct IFoo : IUnknown {
//       VANTARO_INTERFACE("{...}", IUnknown)
//       virtual HRESULT Bar() = 0;
//   };
#pragma once

#include "Guid.h"
#include "HResult.h"
#include "Types.h"

namespace vantaro {

#define VANTARO_INTERFACE(iidText, Base)                                  \
    static constexpr ::vantaro::IID iid = ::vantaro::MakeGuid(iidText);  \
    static constexpr bool Implements(::vantaro::REFIID id) { return id == iid || Base::Implements(id); }

struct IUnknown {
    static constexpr IID iid = MakeGuid("{00000000-0000-0000-C000-000000000046}");
    static constexpr bool Implements(REFIID id) { return id == iid; }

    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::iid;

// Typed QueryInterface: `QueryInterfaceAs<IFoo>(obj, &foo)`.
template <class I>
HRESULT QueryInterfaceAs(IUnknown* obj, I** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!obj) return E_POINTER;
    return obj->QueryInterface(I::iid, reinterpret_cast<void**>(out));
}

}  // namespace vantaro
