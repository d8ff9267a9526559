/*
 * Wraps one DeviceInfo, with its category and filter class, as a COM moniker. Binding to an object
 * creates the filter, hands it the device path and only then queries for the caller's interface;
 * binding to storage fills a new property bag from the same fields. The display name, made of
 * category and path, serves as the identity for both comparison and hashing. CreateDeviceMoniker
 * takes the other way in, from a stored path back to a moniker.
 */
#include "platform/dshow/devices/DeviceMoniker.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/devices/DevicePath.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

namespace {

// Widens byte by byte, which is right for ASCII only; here it is given GUID texts.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The class that stands for a device of the path's kind in the category; GUID_NULL
// when the path does not belong there.
CLSID FilterFor(REFCLSID category, const DevicePath& path) {
    if (category == CLSID_VideoInputDeviceCategory && path.IsVideo()) return CLSID_VideoCaptureSource;
    if (category == CLSID_AudioInputDeviceCategory && path.IsAudio()) return CLSID_AudioCaptureSource;
    // Narrower than IsAudio(): "pulse:default" is accepted as an audio input but gives GUID_NULL
    // as a renderer.
    if (category == CLSID_AudioRendererCategory && path.driver == "alsa") return CLSID_AudioRenderer;
    return GUID_NULL;
}

}  // namespace

DeviceMoniker::DeviceMoniker(REFCLSID category, REFCLSID filter, DeviceInfo device)
    : category_(category), filter_(filter), device_(std::move(device)) {}

HRESULT DeviceMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID riidResult, void** ppvResult) {
    if (!ppvResult) return E_POINTER;
    *ppvResult = nullptr;
    ComPtr<IBaseFilter> filter;
    HRESULT hr = CoCreateInstanceAs(filter_, filter.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IDeviceSelect> select;
    if (FAILED(QueryInterfaceAs(filter.Get(), select.Put()))) return E_NOINTERFACE;
    // The device is chosen before the caller's interface is handed out, so a device that cannot be
    // used fails the binding and *ppvResult stays null.
    hr = select->SelectDevice(device_.path.c_str());
    if (FAILED(hr)) return hr;
    return filter->QueryInterface(riidResult, ppvResult);
}

HRESULT DeviceMoniker::BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppvObj) {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (riid != IPropertyBag::iid) return E_NOINTERFACE;
    auto bag = MakeCom<MemoryPropertyBag>();
    bag->Set(u"FriendlyName", device_.friendlyName);
    // An empty description is left out of the bag instead of being stored as an empty value.
    if (!device_.description.empty()) bag->Set(u"Description", device_.description);
    bag->Set(u"DevicePath", device_.path);
    bag->Set(u"CLSID", Wide(GuidToString(filter_)));
    *ppvObj = static_cast<IPropertyBag*>(bag.Detach());
    return S_OK;
}

HRESULT DeviceMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPWSTR* ppszDisplayName) {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = CoTaskMemDupString(DisplayName());
    return *ppszDisplayName ? S_OK : E_OUTOFMEMORY;
}

HRESULT DeviceMoniker::IsEqual(IMoniker* pmkOtherMoniker) {
    if (!pmkOtherMoniker) return E_INVALIDARG;
    // Compares names, not objects: two monikers made by separate enumerations are equal when
    // category and path agree, even if their friendly names differ.
    return MonikerDisplayName(pmkOtherMoniker) == DisplayName() ? S_OK : S_FALSE;
}

HRESULT DeviceMoniker::Hash(DWORD* pdwHash) {
    // Hashes the same string IsEqual compares, so equal monikers get equal hashes. The cast keeps
    // the low 32 bits.
    if (!pdwHash) return E_POINTER;
    *pdwHash = static_cast<DWORD>(std::hash<std::u16string>{}(DisplayName()));
    return S_OK;
}

std::u16string DeviceMoniker::DisplayName() const {
    return u"@device:" + Wide(GuidToString(category_)) + u":" + device_.path;
}

HRESULT CreateDeviceMoniker(REFCLSID category, LPCWSTR devicePath, IMoniker** ppmk) {
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    auto path = ParseDevicePath(devicePath);
    if (!path) return E_INVALIDARG;
    const CLSID filter = FilterFor(category, *path);
    if (filter == GUID_NULL) return E_INVALIDARG;
    // Only the path is known here, so it doubles as the friendly name, and the empty description
    // keeps that property out of the bag.
    DeviceInfo info{path->Text(), u"", path->Text()};
    *ppmk = MakeCom<DeviceMoniker>(category, filter, std::move(info)).Detach();
    return S_OK;
}

}  // namespace vantaro
