// Locale names: the English name of a locale id's language, through ICU.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Primary language of a locale id (the low 10 bits), e.g. 0x0407 → 0x07 (German).
constexpr WORD PRIMARYLANGID(LCID lcid) { return static_cast<WORD>(lcid & 0x3FF); }

// For LOCALE_SENGLANGUAGE: writes the English name of the language of `lcid` ("English"
// for 0x0409, "German" for 0x0407) with a NUL into `buffer` and returns the characters
// written including the NUL. With `count` 0 returns the size needed and writes nothing.
// 0 and nothing written for an unknown language, another LCTYPE, or a buffer too small.
// LOCALE_USER_DEFAULT / LOCALE_SYSTEM_DEFAULT mean the process's locale.
int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int count);

}  // namespace vantaro
