#include "platform/dshow/filters/source/StreamLanguage.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <iterator>

namespace vantaro {

namespace {

// ISO 639-2 has a bibliographic form for twenty languages, which Matroska files
// often carry; ICU knows only the terminology form.
struct Bibliographic {
    const char* b;
    const char* t;
};
constexpr Bibliographic kBibliographic[] = {
    {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"bur", "mya"}, {"chi", "zho"}, {"cze", "ces"}, {"dut", "nld"},
    {"fre", "fra"}, {"geo", "kat"}, {"ger", "deu"}, {"gre", "ell"}, {"ice", "isl"}, {"mac", "mkd"}, {"mao", "mri"},
    {"may", "msa"}, {"per", "fas"}, {"rum", "ron"}, {"slo", "slk"}, {"tib", "bod"}, {"wel", "cym"},
};

// ICU's canonical language ("fr"), or empty for none or "und".
std::string CanonicalLanguage(std::string_view code) {
    std::string lower;
    for (char c : code) {
        if (c < 'A' || (c > 'Z' && c < 'a') || c > 'z') return {};  // not a plain language code
        lower += static_cast<char>(c | 0x20);
    }
    if (lower.size() < 2 || lower.size() > 3 || lower == "und") return {};
    auto b = std::find_if(std::begin(kBibliographic), std::end(kBibliographic),
                          [&](const Bibliographic& e) { return lower == e.b; });
    if (b != std::end(kBibliographic)) lower = b->t;
    char canonical[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(lower.c_str(), canonical, sizeof canonical - 1, &status);
    return U_SUCCESS(status) ? std::string(canonical) : std::string();
}

}  // namespace

LCID LcidFromIsoLanguage(std::string_view code) {
    std::string language = CanonicalLanguage(code);
    return language.empty() ? 0 : uloc_getLCID(language.c_str());
}

std::u16string IsoLanguageName(std::string_view code) {
    std::string language = CanonicalLanguage(code);
    if (language.empty()) return {};
    UChar name[64] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uloc_getDisplayLanguage(language.c_str(), "en", name, 63, &status);
    // ICU answers an unknown code with the code itself.
    if (U_FAILURE(status) || n <= 0 || std::u16string_view(name, n) == std::u16string(language.begin(), language.end()))
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(name), static_cast<std::size_t>(n));
}

}  // namespace vantaro
