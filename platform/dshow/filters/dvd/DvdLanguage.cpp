/*
 * Unpacks two letters for ICU to look up: 0x656E becomes "en". Bytes outside a to z give 0.
 */
#include "platform/dshow/filters/dvd/DvdLanguage.h"

#include <unicode/uloc.h>

namespace vantaro {

LCID LcidFromDvdLanguage(std::uint16_t code) {
    const char a = static_cast<char>(code >> 8);
    const char b = static_cast<char>(code & 0xFF);
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return 0;
    const char locale[3] = {a, b, '\0'};
    return uloc_getLCID(locale);
}

}  // namespace vantaro
