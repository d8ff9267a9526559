/*
 * Converts through GLib and copies each result into a standard string, giving GLib's buffer back
 * with g_free.
 */
#include "Utf16.h"

#include <glib.h>

namespace vantaro {

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    // An empty view may carry a null pointer, so it is answered without calling GLib.
    if (text.empty()) return std::string();
    glong written = 0;
    gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()),
                                  static_cast<glong>(text.size()), nullptr, &written, nullptr);
    if (!utf8) return std::nullopt;
    // written counts bytes without the terminator: one character held as a surrogate pair, two
    // units, gives 4.
    std::string out(utf8, static_cast<std::size_t>(written));
    g_free(utf8);
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    if (text.empty()) return std::u16string();
    glong written = 0;
    gunichar2* utf16 =
        g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &written, nullptr);
    if (!utf16) return std::nullopt;
    std::u16string out(reinterpret_cast<const char16_t*>(utf16), static_cast<std::size_t>(written));
    g_free(utf16);
    return out;
}

std::size_t WideLength(LPCWSTR text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

std::u16string_view WideView(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace vantaro
