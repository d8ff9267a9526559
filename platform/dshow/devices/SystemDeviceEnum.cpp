/*
 * Answers a category with an enumerator over monikers. MonikersOf chooses by category: the three
 * device categories wrap a fresh device list in DeviceMoniker objects, and the legacy filter
 * category wraps registry entries in ClassMoniker objects.
 */
#include "platform/dshow/devices/SystemDeviceEnum.h"

#include "platform/com/ClassMoniker.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/MonikerEnumerator.h"
#include "platform/dshow/devices/DeviceList.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

namespace {

// The filter class given here is fixed per category and must agree with FilterFor in
// DeviceMoniker.cpp, or a moniker rebuilt from a stored path would bind to another class.
std::vector<ComPtr<IMoniker>> DevicesOf(REFCLSID category, REFCLSID filter, std::vector<DeviceInfo> devices) {
    std::vector<ComPtr<IMoniker>> monikers;
    for (auto& device : devices) monikers.push_back(MakeCom<DeviceMoniker>(category, filter, std::move(device)));
    return monikers;
}

std::vector<ComPtr<IMoniker>> MonikersOf(REFCLSID category) {
    if (category == CLSID_VideoInputDeviceCategory)
        return DevicesOf(category, CLSID_VideoCaptureSource, VideoInputDevices());
    if (category == CLSID_AudioInputDeviceCategory)
        return DevicesOf(category, CLSID_AudioCaptureSource, AudioInputDevices());
    if (category == CLSID_AudioRendererCategory) return DevicesOf(category, CLSID_AudioRenderer, AudioOutputDevices());
    std::vector<ComPtr<IMoniker>> monikers;
    if (category == CLSID_LegacyAmFilterCategory)
        for (const auto& entry : ClassRegistry::Instance().Entries(kFilterCategory))
            monikers.push_back(MakeCom<ClassMoniker>(entry.clsid));
    return monikers;
}

}  // namespace

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker, DWORD) {
    if (!ppEnumMoniker) return E_POINTER;
    *ppEnumMoniker = nullptr;
    auto monikers = MonikersOf(clsidDeviceClass);
    // S_FALSE passes SUCCEEDED(), so a caller has to test for S_OK or for the null pointer. An
    // unknown category also ends here, with an empty vector.
    if (monikers.empty()) return S_FALSE;
    *ppEnumMoniker = MakeCom<MonikerEnumerator>(std::move(monikers)).Detach();
    return S_OK;
}

}  // namespace vantaro
