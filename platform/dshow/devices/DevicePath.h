// A capture or sound device's path: "<driver>:<name>", the driver being the
// device library's name for the kind of device and the name what that driver
// opens, e.g. "video4linux2:/dev/video0", "x11grab::0.0", "alsa:hw:0,0",
// "pulse:default". It is what a device moniker's property bag holds as
// DevicePath and what a program stores to find the same device again.
#pragma once

#include "platform/com/Types.h"

#include <optional>
#include <string>

namespace vantaro {

struct DevicePath {
    std::string driver;  // "video4linux2", "x11grab", "alsa", "pulse"
    std::string name;    // what the driver opens; never empty

    std::u16string Text() const;
    bool IsVideo() const { return driver == "video4linux2" || driver == "x11grab"; }
    bool IsAudio() const { return driver == "alsa" || driver == "pulse"; }
};

// The path's parts; nullopt for a null, malformed or non-UTF-16 path, an empty
// name or a driver we do not know.
std::optional<DevicePath> ParseDevicePath(LPCWSTR path);

}  // namespace vantaro
