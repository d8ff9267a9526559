/*
 * Builds the device lists from two sources: the device library's listing for a named driver, and
 * the X server's screen table read through xcb. Both yield entries whose path is
 * "<driver>:<name>", the form ParseDevicePath splits again, so a stored path can lead back to its
 * device. A driver that is not found, a failed listing or a display that does not answer adds no
 * entries. No list is kept between calls.
 */
#include "platform/dshow/devices/DeviceList.h"

#include "platform/dshow/ffmpeg/DeviceLibrary.h"

#include "platform/com/Utf16.h"

extern "C" {
#include <libavformat/avformat.h>
}
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>

namespace vantaro {

namespace {

// Null and text that does not convert both give an empty string, which Listed treats as "no
// description".
std::u16string Wide(const char* text) { return text ? Utf8ToUtf16(text).value_or(u"") : u""; }

// A camera's name that stays the same across reboots and replugging: the udev link
// to it under /dev/v4l/by-id (or by-path), else the node itself.
std::string StableCameraName(const std::string& node) {
    std::error_code error;
    const auto target = std::filesystem::canonical(node, error);
    if (error) return node;
    // Link and node are both resolved before they are compared, so a by-id link to ../../video0
    // matches the node /dev/video0 and its own path is returned. The by-id folder comes first and
    // therefore wins when both folders have a link.
    for (const char* folder : {"/dev/v4l/by-id", "/dev/v4l/by-path"}) {
        // With the error argument a missing folder gives an empty range instead of an exception.
        for (const auto& link : std::filesystem::directory_iterator(folder, error)) {
            std::error_code e;
            if (std::filesystem::canonical(link.path(), e) == target && !e) return link.path().string();
        }
    }
    return node;
}

// The devices the library lists for one driver, in or out.
std::vector<DeviceInfo> Listed(const char* driver, bool output) {
    // This must come before the format lookups below: they find a driver by name only once
    // Shared() has registered it.
    const DeviceLibrary* lib = DeviceLibrary::Shared();
    if (!lib) return {};
    AVDeviceInfoList* list = nullptr;
    // Stays -1 when the driver is not found, so the loop below runs zero times.
    int count = -1;
    if (output) {
        if (const AVOutputFormat* format = av_guess_format(driver, nullptr, nullptr))
            count = lib->listOutputSinks(format, nullptr, nullptr, &list);
    } else if (const AVInputFormat* format = av_find_input_format(driver)) {
        count = lib->listInputSources(format, nullptr, nullptr, &list);
    }
    std::vector<DeviceInfo> devices;
    for (int i = 0; list && i < count; ++i) {
        const AVDeviceInfo* d = list->devices[i];
        if (!d || !d->device_name || !*d->device_name) continue;
        DeviceInfo info;
        info.description = Wide(d->device_description);
        info.friendlyName = info.description.empty() ? Wide(d->device_name) : info.description;
        const std::string name =
            std::string(driver) == "video4linux2" ? StableCameraName(d->device_name) : d->device_name;
        info.path = Wide(driver) + u":" + Wide(name.c_str());
        devices.push_back(std::move(info));
    }
    // The entries hold their own strings by now, so the library's list can go.
    lib->freeListDevices(&list);
    return devices;
}

// The display part of $DISPLAY ("host:display"), without a screen number.
std::string DisplayName() {
    const char* env = std::getenv("DISPLAY");
    std::string name = env ? env : "";
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) return "";
    // The search starts at the last colon, so dots in a host name do not count: "my.host:0.1"
    // gives "my.host:0".
    const auto dot = name.find('.', colon);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<DeviceInfo> Screens() {
    std::vector<DeviceInfo> screens;
    const std::string display = DisplayName();
    if (display.empty()) return screens;
    // xcb_connect returns an object even when it fails, hence the separate error test and the
    // disconnect on both paths.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(connection)) {
        int index = 0;
        // The position in the setup is the screen number: the second screen of ":0" gets the path
        // "x11grab::0.1".
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it), ++index) {
            const std::string screen = display + "." + std::to_string(index);
            DeviceInfo info;
            info.friendlyName = Wide(("Screen " + screen).c_str());
            info.description = Wide((std::to_string(it.data->width_in_pixels) + "x" +
                                     std::to_string(it.data->height_in_pixels) + " screen of the X display")
                                        .c_str());
            info.path = Wide(("x11grab:" + screen).c_str());
            screens.push_back(std::move(info));
        }
    }
    xcb_disconnect(connection);
    return screens;
}

}  // namespace

bool RegisterDeviceDrivers() { return DeviceLibrary::Shared() != nullptr; }

std::vector<DeviceInfo> VideoInputDevices() {
    std::vector<DeviceInfo> devices = Listed("video4linux2", false);
    for (auto& screen : Screens()) devices.push_back(std::move(screen));
    return devices;
}

std::vector<DeviceInfo> AudioInputDevices() {
    std::vector<DeviceInfo> devices = Listed("alsa", false);
    // The server's sources come and go with its configuration; its default is
    // the one a user means by "the microphone".
    if (!Listed("pulse", false).empty())
        devices.push_back({u"PulseAudio default source", u"The sound server's default input", u"pulse:default"});
    return devices;
}

// ALSA only, matching FilterFor in DeviceMoniker.cpp, which accepts no other driver for the
// renderer category.
std::vector<DeviceInfo> AudioOutputDevices() { return Listed("alsa", true); }

}  // namespace vantaro
