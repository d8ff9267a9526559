// The system device enumerator (CLSID_SystemDeviceEnum): the devices of a
// category as monikers (DeviceMoniker.h), listed afresh on every call:
//   CLSID_VideoInputDeviceCategory   cameras, capture cards and X screens,
//   CLSID_AudioInputDeviceCategory   ALSA capture devices and the PulseAudio source,
//   CLSID_AudioRendererCategory      ALSA playback devices (binding gives an audio
//                                    renderer playing there),
//   CLSID_LegacyAmFilterCategory     the media graph's own filters (class monikers
//                                    of the registry's filter category).
// A category without devices, or one we do not know, answers S_FALSE and no
// enumerator. dwFlags is not used.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"

namespace vantaro {

class SystemDeviceEnum : public ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker, DWORD dwFlags) override;
};

}  // namespace vantaro
