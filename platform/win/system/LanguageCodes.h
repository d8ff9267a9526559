// The ISO 639 code of a locale id's primary language.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// Null for a primary language id we do not know.
const char* IsoLanguageCode(WORD primaryLanguage);

}  // namespace vantaro
