/*
 * Converts device paths between their UTF-16 text and their driver and name parts.
 */
#include "platform/dshow/devices/DevicePath.h"

#include "platform/com/Utf16.h"

namespace vantaro {

std::u16string DevicePath::Text() const {
    return Utf8ToUtf16(driver + ":" + name).value_or(u"");
}

std::optional<DevicePath> ParseDevicePath(LPCWSTR path) {
    if (!path) return std::nullopt;
    auto text = Utf16ToUtf8(WideView(path));
    if (!text) return std::nullopt;
    // Only the first colon separates, since names may contain colons: "alsa:hw:0,0" gives driver
    // "alsa" and name "hw:0,0".
    const auto colon = text->find(':');
    if (colon == std::string::npos) return std::nullopt;
    DevicePath parsed{text->substr(0, colon), text->substr(colon + 1)};
    if (parsed.name.empty() || parsed.name.find('\0') != std::string::npos) return std::nullopt;
    if (!parsed.IsVideo() && !parsed.IsAudio()) return std::nullopt;
    return parsed;
}

}  // namespace vantaro
