/*
 * Keeps named values in a map behind one mutex; Read copies a value out and Write stores a copy.
 */
#include "MemoryPropertyBag.h"

namespace vantaro {

HRESULT MemoryPropertyBag::Read(LPCWSTR pszPropName, Variant* pVar, IErrorLog*) {
    if (!pszPropName || !pVar) return E_POINTER;
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::u16string_view(pszPropName));
    // An unknown name leaves *pVar untouched.
    if (it == values_.end()) return E_INVALIDARG;
    *pVar = it->second;
    return S_OK;
}

HRESULT MemoryPropertyBag::Write(LPCWSTR pszPropName, const Variant* pVar) {
    if (!pszPropName || !pVar) return E_POINTER;
    // Set takes the lock; holding the non-recursive mutex_ here would deadlock.
    Set(pszPropName, *pVar);
    return S_OK;
}

void MemoryPropertyBag::Set(std::u16string name, Variant value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::move(name), std::move(value));
}

}  // namespace vantaro
