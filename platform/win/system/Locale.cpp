#include "platform/win/system/Locale.h"

#include "platform/win/system/LanguageCodes.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>
#include <string>

namespace vantaro {

namespace {

// The English name of the language, or empty when ICU does not know it.
std::string EnglishLanguageName(LCID lcid) {
    icu::Locale locale;
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) {
        locale = icu::Locale::getDefault();
    } else {
        const char* code = IsoLanguageCode(PRIMARYLANGID(lcid));
        if (!code) return {};
        locale = icu::Locale(code);
    }
    icu::UnicodeString name;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), name);
    std::string utf8;
    name.toUTF8String(utf8);
    // ICU answers with the code itself when it has no name for it.
    if (utf8.empty() || utf8 == locale.getLanguage()) return {};
    return utf8;
}

}  // namespace

int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int count) {
    if (type != LOCALE_SENGLANGUAGE || count < 0) return 0;
    std::string name = EnglishLanguageName(lcid);
    if (name.empty()) return 0;
    int needed = static_cast<int>(name.size()) + 1;
    if (count == 0) return needed;
    if (!buffer || count < needed) return 0;
    std::memcpy(buffer, name.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

}  // namespace vantaro
