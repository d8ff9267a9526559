// The few entry points of FFmpeg's device library (cameras, the X screen, sound
// inputs and outputs) that the device list and the device sources call, loaded at
// run time the first time a device is listed or opened.
//
// Why: the device library links the filter library and with it dozens more, which
// cost every process resident memory and start-up time, while playing a file never
// needs a device (LoadedLibrary.h; the figures are in bench/README.md). Once its
// drivers are registered, the format library finds them by name
// (av_find_input_format).
//
// Thread-safe: Shared() loads once per process; a loaded library stays loaded.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace vantaro {

class DeviceLibrary {
public:
    decltype(&avdevice_register_all) registerAll = nullptr;
    decltype(&avdevice_list_input_sources) listInputSources = nullptr;
    decltype(&avdevice_list_output_sinks) listOutputSinks = nullptr;
    decltype(&avdevice_free_list_devices) freeListDevices = nullptr;

    // The library of the process, loaded and its drivers registered on the first
    // call. Null when it cannot be loaded: the reason is then logged once, as an
    // error of the media library, and given in `error` on every call.
    static const DeviceLibrary* Shared(std::string* error = nullptr);

    // Loads the library by `soname` and resolves every entry point. Null, with the
    // reason in `error`, when the library is missing or lacks one of them.
    static std::unique_ptr<DeviceLibrary> Load(const char* soname, std::string* error);

    // The versioned name found at build time ("libavdevice.so.<major>").
    static const char* BuildSoname();
};

}  // namespace vantaro
