/*
 * Opens the device library at run time and fills a table of function pointers from it. Load either
 * resolves all the pointers or returns null; Shared supplies the one table for the process and
 * registers the drivers when it is first loaded.
 */
#include "platform/dshow/ffmpeg/DeviceLibrary.h"

#include "platform/dshow/ffmpeg/LoadedLibrary.h"

#ifndef VANTARO_AVDEVICE_SONAME
#error "VANTARO_AVDEVICE_SONAME: the device library's versioned name, set by the build"
#endif

namespace vantaro {

namespace {

constexpr const char* kWhat = "device library";

}  // namespace

const char* DeviceLibrary::BuildSoname() { return VANTARO_AVDEVICE_SONAME; }

std::unique_ptr<DeviceLibrary> DeviceLibrary::Load(const char* soname, std::string* error) {
    void* handle = OpenLibrary(soname, kWhat, error);
    if (!handle) return nullptr;
    auto lib = std::make_unique<DeviceLibrary>();
    auto resolve = [&](const char* name, auto* out) { return ResolveSymbol(handle, soname, kWhat, name, out, error); };
    // The && chain stops at the first symbol that fails, so `error` tells of that one.
    const bool ok = resolve("avdevice_register_all", &lib->registerAll) &&
                    resolve("avdevice_list_input_sources", &lib->listInputSources) &&
                    resolve("avdevice_list_output_sinks", &lib->listOutputSinks) &&
                    resolve("avdevice_free_list_devices", &lib->freeListDevices);
    if (!ok) return nullptr;
    return lib;
}

const DeviceLibrary* DeviceLibrary::Shared(std::string* error) {
    // The lambda is the one-time setup step; without it a lookup such as
    // av_find_input_format("alsa") in DeviceList.cpp would find no driver.
    return LoadOnce<DeviceLibrary>(error, "no capture or sound device can be listed or opened",
                                   [](const DeviceLibrary& lib) { lib.registerAll(); });
}

}  // namespace vantaro
