// Object creation by class id through the class registry (ClassRegistry.h).
// Every class lives in this process; the context flags are accepted as given.
#pragma once

#include "Unknown.h"

namespace vantaro {

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | 0x10;

// Creates an object of class rclsid and returns its interface riid in *ppv.
// E_POINTER without ppv; CLASS_E_NOAGGREGATION when pUnkOuter is given (no class
// here can be aggregated); REGDB_E_CLASSNOTREG for an unregistered class;
// E_OUTOFMEMORY when the object cannot be allocated; otherwise the factory's
// result (E_NOINTERFACE when the class lacks riid). *ppv is nullptr on failure.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);

// Typed form: `CoCreateInstanceAs(CLSID_Foo, &foo)`.
template <class I>
HRESULT CoCreateInstanceAs(REFCLSID rclsid, I** out) {
    return CoCreateInstance(rclsid, nullptr, CLSCTX_INPROC_SERVER, I::iid, reinterpret_cast<void**>(out));
}

}  // namespace vantaro
