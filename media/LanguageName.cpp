#include "LanguageName.h"

#include "platform/win/system/Locale.h"

namespace vantaro {

std::string LanguageName(DWORD Lcid) {
    char buffer[260] = {};
    if (GetLocaleInfoA(Lcid, LOCALE_SENGLANGUAGE, buffer, sizeof buffer) <= 0) return {};
    return std::string(buffer);  // up to the terminating NUL
}

}  // namespace vantaro
