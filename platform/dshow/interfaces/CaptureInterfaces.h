// Capture devices: the system device enumerator, the stream configuration of a
// capture pin, the pin's category, and how a device filter is told its device.
#pragma once

#include "platform/com/Moniker.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

namespace vantaro {

// ---- the device enumerator and its categories ------------------------------
inline constexpr CLSID CLSID_SystemDeviceEnum = MakeGuid("{62BE5D10-60EB-11D0-BD3B-00A0C911CE86}");
inline constexpr CLSID CLSID_VideoInputDeviceCategory = MakeGuid("{860BB310-5D01-11D0-BD3B-00A0C911CE86}");
inline constexpr CLSID CLSID_AudioInputDeviceCategory = MakeGuid("{33D9A762-90C8-11D0-BD43-00A0C911CE86}");
inline constexpr CLSID CLSID_AudioRendererCategory = MakeGuid("{E0F158E1-CB04-11D0-BD4E-00A0C911CE86}");
// The media graph's own filters (those intelligent connect may use).
inline constexpr CLSID CLSID_LegacyAmFilterCategory = MakeGuid("{083863F1-70DE-11D0-BD40-00A0C911CE86}");

struct ICreateDevEnum : IUnknown {
    VANTARO_INTERFACE("{29840822-5B84-11D0-BD3B-00A0C911CE86}", IUnknown)
    // The devices of one category, each a moniker whose property bag holds
    // FriendlyName and DevicePath and whose binding gives the device's filter.
    // S_FALSE and no enumerator when the category has none.
    virtual HRESULT CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker, DWORD dwFlags) = 0;
};
inline constexpr IID IID_ICreateDevEnum = ICreateDevEnum::iid;

// ---- a device filter's device -----------------------------------------------
// What a device moniker tells the filter it makes: which device it stands for.
struct IDeviceSelect : IUnknown {
    VANTARO_INTERFACE("{6A1E3B60-7C0D-4E8F-9A41-2B5D8C3F7E10}", IUnknown)
    // Once, while stopped and unconnected. Fails with the code that says why the
    // device cannot be used (see DeviceErrors.h).
    virtual HRESULT SelectDevice(LPCWSTR devicePath) = 0;
};

// ---- pin categories ----------------------------------------------------------
inline constexpr GUID PIN_CATEGORY_CAPTURE = MakeGuid("{FB6C4281-0353-11D1-905F-0000C0CC16BA}");
inline constexpr GUID PIN_CATEGORY_PREVIEW = MakeGuid("{FB6C4282-0353-11D1-905F-0000C0CC16BA}");
inline constexpr GUID AMPROPSETID_Pin = MakeGuid("{9B00F101-1567-11D1-B3F1-00AA003761C5}");
inline constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;
inline constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
inline constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;

// A pin's properties by set; capture pins answer AMPROPSETID_Pin /
// AMPROPERTY_PIN_CATEGORY with their category GUID.
struct IKsPropertySet : IUnknown {
    VANTARO_INTERFACE("{31EFAC30-515C-11D0-A9AA-00AA0061BE93}", IUnknown)
    virtual HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, void* pInstanceData, DWORD cbInstanceData,
                        void* pPropData, DWORD cbPropData) = 0;
    virtual HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, void* pInstanceData, DWORD cbInstanceData,
                        void* pPropData, DWORD cbPropData, DWORD* pcbReturned) = 0;
    virtual HRESULT QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) = 0;
};

// ---- stream configuration ----------------------------------------------------
// What a video capture pin can give for one media type: the size range and the
// frame interval range (100-ns units).
struct VIDEO_STREAM_CONFIG_CAPS {
    GUID guid{};  // FORMAT_VideoInfo or FORMAT_VideoInfo2
    ULONG VideoStandard = 0;
    SIZE InputSize{};
    SIZE MinCroppingSize{};
    SIZE MaxCroppingSize{};
    int CropGranularityX = 0;
    int CropGranularityY = 0;
    int CropAlignX = 0;
    int CropAlignY = 0;
    SIZE MinOutputSize{};
    SIZE MaxOutputSize{};
    int OutputGranularityX = 0;
    int OutputGranularityY = 0;
    int StretchTapsX = 0;
    int StretchTapsY = 0;
    int ShrinkTapsX = 0;
    int ShrinkTapsY = 0;
    LONGLONG MinFrameInterval = 0;
    LONGLONG MaxFrameInterval = 0;
    LONG MinBitsPerSecond = 0;
    LONG MaxBitsPerSecond = 0;
};

// What an audio capture pin can give: channels, sample bits and rates.
struct AUDIO_STREAM_CONFIG_CAPS {
    GUID guid{};  // MEDIATYPE_Audio
    ULONG MinimumChannels = 0;
    ULONG MaximumChannels = 0;
    ULONG ChannelsGranularity = 0;
    ULONG MinimumBitsPerSample = 0;
    ULONG MaximumBitsPerSample = 0;
    ULONG BitsPerSampleGranularity = 0;
    ULONG MinimumSampleFrequency = 0;
    ULONG MaximumSampleFrequency = 0;
    ULONG SampleFrequencyGranularity = 0;
};

// The output format of a capture pin: its capabilities (media type plus a
// *_STREAM_CONFIG_CAPS each), the format in use, and a new one (while stopped;
// a connected pin reconnects with it).
struct IAMStreamConfig : IUnknown {
    VANTARO_INTERFACE("{C6E13340-30AC-11D0-A18C-00A0C9118956}", IUnknown)
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* pmt) = 0;
    // The format in use (or that would be used), for DeleteMediaType.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** ppmt) = 0;
    // piSize: the size of the caps structure GetStreamCaps fills.
    virtual HRESULT GetNumberOfCapabilities(int* piCount, int* piSize) = 0;
    virtual HRESULT GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) = 0;
};
inline constexpr IID IID_IAMStreamConfig = IAMStreamConfig::iid;

}  // namespace vantaro
