// The running object table over a RotStore. Thread-safe; objects are released
// outside the lock, so an object may use the table from its destructor.
#pragma once

#include "ComObject.h"
#include "RotStore.h"
#include "RunningObjectTable.h"

#include <memory>
#include <mutex>

namespace vantaro {

class RotTable : public ComObject<IRunningObjectTable> {
public:
    explicit RotTable(std::unique_ptr<RotStore> store);

    HRESULT Register(DWORD grfFlags, IUnknown* punkObject, IMoniker* pmkObjectName, DWORD* pdwRegister) override;
    HRESULT Revoke(DWORD dwRegister) override;
    HRESULT IsRunning(IMoniker* pmkObjectName) override;
    HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) override;
    HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) override;
    HRESULT GetObjectByName(LPCWSTR pszDisplayName, IUnknown** ppunkObject) override;
    HRESULT GetRunningNames(std::vector<std::u16string>* names) override;

private:
    HRESULT FindByName(std::u16string_view name, IUnknown** ppunkObject);

    std::mutex mutex_;
    std::unique_ptr<RotStore> store_;
    DWORD nextCookie_ = 1;
};

}  // namespace vantaro
