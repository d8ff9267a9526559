/*
 * Checks the arguments, hands creation to the class registry and turns a bad_alloc thrown there
 * into E_OUTOFMEMORY, with the out pointer cleared again.
 */
#include "CoCreateInstance.h"

#include "ClassRegistry.h"

#include <new>

namespace vantaro {

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD /*dwClsContext*/, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    try {
        return ClassRegistry::Instance().Create(rclsid, riid, ppv);
    } catch (const std::bad_alloc&) {
        *ppv = nullptr;
        return E_OUTOFMEMORY;
    }
}

}  // namespace vantaro
