// The English name of a locale id's language, as the DVD stream events report it.
#pragma once

#include "platform/com/Types.h"

#include <string>

namespace vantaro {

// "English" for 0x0409, "German" for 0x0407; "" when the language has no name.
std::string LanguageName(DWORD Lcid);

}  // namespace vantaro
