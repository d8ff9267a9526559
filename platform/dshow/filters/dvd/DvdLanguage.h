// The locale id (LCID) of a DVD's two-letter ISO 639 language code as the disc
// stores it (first letter in the high byte); 0 for none or an unknown code.
#pragma once

#include "platform/dshow/interfaces/DvdInterfaces.h"

#include <cstdint>

namespace vantaro {

LCID LcidFromDvdLanguage(std::uint16_t code);

}  // namespace vantaro
