/*
 * Turns a primary language id into an ISO 639 code by binary search in a constant table, which
 * works only while the table stays sorted by id.
 */
#include "platform/win/system/LanguageCodes.h"

#include <algorithm>
#include <iterator>

namespace vantaro {

namespace {

struct Entry {
    WORD id;
    const char* code;
};

// Primary language ids of locale ids, in ascending order.
constexpr Entry kLanguages[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"},
    {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"},
    {0x0F, "is"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "no"}, {0x15, "pl"},
    {0x16, "pt"}, {0x17, "rm"}, {0x18, "ro"}, {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"},
    {0x1D, "sv"}, {0x1E, "th"}, {0x1F, "tr"}, {0x20, "ur"}, {0x21, "id"}, {0x22, "uk"}, {0x23, "be"},
    {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x28, "tg"}, {0x29, "fa"}, {0x2A, "vi"},
    {0x2B, "hy"}, {0x2C, "az"}, {0x2D, "eu"}, {0x2E, "hsb"}, {0x2F, "mk"}, {0x30, "st"}, {0x31, "ts"},
    {0x32, "tn"}, {0x34, "xh"}, {0x35, "zu"}, {0x36, "af"}, {0x37, "ka"}, {0x38, "fo"}, {0x39, "hi"},
    {0x3A, "mt"}, {0x3B, "se"}, {0x3C, "ga"}, {0x3E, "ms"}, {0x3F, "kk"}, {0x40, "ky"}, {0x41, "sw"},
    {0x42, "tk"}, {0x43, "uz"}, {0x44, "tt"}, {0x45, "bn"}, {0x46, "pa"}, {0x47, "gu"}, {0x48, "or"},
    {0x49, "ta"}, {0x4A, "te"}, {0x4B, "kn"}, {0x4C, "ml"}, {0x4D, "as"}, {0x4E, "mr"}, {0x4F, "sa"},
    {0x50, "mn"}, {0x51, "bo"}, {0x52, "cy"}, {0x53, "km"}, {0x54, "lo"}, {0x56, "gl"}, {0x57, "kok"},
    {0x5A, "syr"}, {0x5B, "si"}, {0x5D, "iu"}, {0x5E, "am"}, {0x61, "ne"}, {0x62, "fy"}, {0x63, "ps"},
    {0x64, "fil"}, {0x65, "dv"}, {0x68, "ha"}, {0x6A, "yo"}, {0x6D, "ba"}, {0x6E, "lb"}, {0x6F, "kl"},
    {0x70, "ig"}, {0x78, "ii"}, {0x7E, "br"}, {0x80, "ug"}, {0x81, "mi"}, {0x82, "oc"}, {0x83, "co"},
    {0x87, "rw"}, {0x88, "wo"}, {0x91, "gd"},
};

}  // namespace

// The codes are string literals: the pointer stays valid for the life of the process and is not to
// be freed.
const char* IsoLanguageCode(WORD primaryLanguage) {
    // Finds the first entry whose id is not below the one asked for. That need not be the same id,
    // as the table has gaps.
    auto it = std::lower_bound(std::begin(kLanguages), std::end(kLanguages), primaryLanguage,
                               [](const Entry& e, WORD id) { return e.id < id; });
    // The end is tested before the entry is read, since an id above 0x91 finds none. 0x07 gives
    // "de"; 0x33 is absent, so the search stops at 0x34 and the comparison gives null.
    return it != std::end(kLanguages) && it->id == primaryLanguage ? it->code : nullptr;
}

}  // namespace vantaro
