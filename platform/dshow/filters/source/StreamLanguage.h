// The language of a file's stream, from the ISO 639 code its container gives
// (two letters, or three in either the terminology or the bibliographic form:
// "fr", "fra", "fre"), as a locale id and as an English name for showing.
#pragma once

#include "platform/dshow/interfaces/StreamSelectInterfaces.h"

#include <string>
#include <string_view>

namespace vantaro {

// The neutral locale id of the language (0x0C for French, as a DVD's languages
// are given); 0 for none, "und" or a code ICU does not know.
LCID LcidFromIsoLanguage(std::string_view code);

// "French" for "fre"; empty for none, "und" or an unknown code.
std::u16string IsoLanguageName(std::string_view code);

}  // namespace vantaro
