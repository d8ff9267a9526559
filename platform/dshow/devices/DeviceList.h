// The devices present now, per kind, as the device enumerator lists them:
//   video inputs    every Video4Linux2 capture device by its card name (its path
//                   through the udev link that names it for good, where there is one), and every
//                   screen of the X display ($DISPLAY) as a screen-capture device;
//   audio inputs    the ALSA capture devices (by description, their ALSA name in
//                   the path), and the PulseAudio default source when a server runs;
//   audio outputs   the ALSA playback devices.
// Each list is read afresh on every call; a kind the machine lacks gives an
// empty list, never an error.
#pragma once

#include "platform/com/Guid.h"

#include <string>
#include <vector>

namespace vantaro {

struct DeviceInfo {
    std::u16string friendlyName;
    std::u16string description;  // what the driver says of it (may be empty)
    std::u16string path;         // DevicePath.h
};

std::vector<DeviceInfo> VideoInputDevices();
std::vector<DeviceInfo> AudioInputDevices();
std::vector<DeviceInfo> AudioOutputDevices();

// Makes the device library's drivers known (loading it once; thread-safe). False
// when it cannot be loaded (logged once).
bool RegisterDeviceDrivers();

}  // namespace vantaro
