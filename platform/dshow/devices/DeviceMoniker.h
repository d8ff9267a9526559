// A moniker naming one device of a category (see SystemDeviceEnum.h). Its
// property bag holds FriendlyName, Description (when the driver gives one),
// DevicePath and CLSID (of the filter binding makes). Binding makes that filter
// and tells it its device (IDeviceSelect): a device source for the input
// categories, an audio renderer playing on the device for audio renderers. A
// device that cannot be used fails the binding with the code saying why
// (DeviceErrors.h). Display name "@device:<category>:<path>".
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/Moniker.h"
#include "platform/dshow/devices/DeviceList.h"

namespace vantaro {

class DeviceMoniker : public ComObject<IMoniker> {
public:
    // filter: the class binding makes.
    DeviceMoniker(REFCLSID category, REFCLSID filter, DeviceInfo device);

    HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) override;
    HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) override;
    HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPWSTR* ppszDisplayName) override;
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override;
    HRESULT Hash(DWORD* pdwHash) override;

private:
    std::u16string DisplayName() const;

    const CLSID category_;
    const CLSID filter_;
    const DeviceInfo device_;
};

// A moniker for a device path a program kept (DevicePath from a property bag):
// for a video input or audio input path, or, with CLSID_AudioRendererCategory,
// an ALSA output. E_INVALIDARG for a path of no known form or of another
// category; whether the device is there is found out when binding.
HRESULT CreateDeviceMoniker(REFCLSID category, LPCWSTR devicePath, IMoniker** ppmk);

}  // namespace vantaro
