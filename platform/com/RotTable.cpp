/*
 * Keeps registrations behind one mutex and hands out references to what is registered. Register
 * stores an entry under the moniker's display name and a fresh cookie, and Revoke takes it out by
 * that cookie. Lookups go by name alone, whether the caller has a moniker or plain text. Store
 * calls run under mutex_, while display names are worked out before it is taken.
 * GetRunningObjectTable builds the process's table on first use.
 */
#include "RotTable.h"

#include "MonikerEnumerator.h"
#include "RotDirectory.h"
#include "SharedRotStore.h"
#include "Utf16.h"

#include <cstdlib>

namespace vantaro {

RotTable::RotTable(std::unique_ptr<RotStore> store) : store_(std::move(store)) {}

HRESULT RotTable::Register(DWORD, IUnknown* punkObject, IMoniker* pmkObjectName, DWORD* pdwRegister) {
    if (!pdwRegister) return E_POINTER;
    *pdwRegister = 0;
    if (!punkObject || !pmkObjectName) return E_INVALIDARG;
    std::u16string name = MonikerDisplayName(pmkObjectName);
    std::lock_guard lock(mutex_);
    // Cookies are never 0 (0 means "not registered" to callers) and never in use.
    while (nextCookie_ == 0 || store_->HasCookie(nextCookie_)) ++nextCookie_;
    // After cookie 0xFFFFFFFF the counter wraps to 0, which the loop above skips at the next
    // registration.
    DWORD cookie = nextCookie_++;
    // Looked up before Add, or the new entry would find itself. The first registration of a name
    // gives S_OK, a second one while it stands gives MK_S_MONIKERALREADYREGISTERED.
    bool already = store_->FindByName(name).has_value();
    store_->Add(RotEntry{cookie, std::move(name), punkObject, pmkObjectName});
    *pdwRegister = cookie;
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RotTable::Revoke(DWORD dwRegister) {
    std::optional<RotEntry> removed;
    {
        std::lock_guard lock(mutex_);
        removed = store_->Remove(dwRegister);
    }
    // The entry, and with it the object, is released here, unlocked.
    return removed ? S_OK : E_INVALIDARG;
}

HRESULT RotTable::IsRunning(IMoniker* pmkObjectName) {
    if (!pmkObjectName) return E_INVALIDARG;
    std::u16string name = MonikerDisplayName(pmkObjectName);
    std::lock_guard lock(mutex_);
    return store_->FindByName(name) ? S_OK : S_FALSE;
}

HRESULT RotTable::GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) {
    if (!ppunkObject) return E_POINTER;
    *ppunkObject = nullptr;
    if (!pmkObjectName) return E_INVALIDARG;
    return FindByName(MonikerDisplayName(pmkObjectName), ppunkObject);
}

HRESULT RotTable::EnumRunning(IEnumMoniker** ppenumMoniker) {
    if (!ppenumMoniker) return E_POINTER;
    std::vector<ComPtr<IMoniker>> monikers;
    {
        std::lock_guard lock(mutex_);
        for (auto& entry : store_->All()) monikers.push_back(entry.moniker);
    }
    *ppenumMoniker = MakeCom<MonikerEnumerator>(std::move(monikers)).Detach();
    return S_OK;
}

HRESULT RotTable::GetObjectByName(LPCWSTR pszDisplayName, IUnknown** ppunkObject) {
    if (!ppunkObject) return E_POINTER;
    *ppunkObject = nullptr;
    if (!pszDisplayName) return E_INVALIDARG;
    return FindByName(pszDisplayName, ppunkObject);
}

HRESULT RotTable::GetRunningNames(std::vector<std::u16string>* names) {
    if (!names) return E_POINTER;
    names->clear();
    // Declared outside the locked block: a Revoke after the unlock can leave these copies with the
    // last reference, which must then go unlocked.
    std::vector<RotEntry> all;
    {
        std::lock_guard lock(mutex_);
        all = store_->All();
    }
    for (auto& entry : all) names->push_back(entry.name);
    return S_OK;
}

HRESULT RotTable::FindByName(std::u16string_view name, IUnknown** ppunkObject) {
    std::optional<RotEntry> entry;
    {
        std::lock_guard lock(mutex_);
        entry = store_->FindByName(name);
    }
    // The out pointer is already null here, since both callers clear it first.
    if (!entry) return MK_E_UNAVAILABLE;
    *ppunkObject = entry->object.Detach();
    return S_OK;
}

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot) {
    if (!pprot) return E_POINTER;
    *pprot = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    // Made once and never destroyed: registrations left at exit must not be
    // released while other static objects are already gone. Its entries are
    // shown to outside tools of the same user; the socket goes at exit.
    static SharedRotStore* store = nullptr;
    static RotTable* const table = [] {
        auto shared = std::make_unique<SharedRotStore>(DefaultRotDirectory);
        store = shared.get();
        auto* t = new RotTable(std::move(shared));
        // This reference is never given back, so releases by callers cannot destroy the table.
        t->AddRef();
        // atexit takes a plain function pointer, so the lambda captures nothing and reaches the
        // store through the static.
        std::atexit([] { store->StopServing(); });
        return t;
    }();
    table->AddRef();
    *pprot = table;
    return S_OK;
}

}  // namespace vantaro
