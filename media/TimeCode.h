// Unpacking the DVD navigator's packed time codes.
#pragma once

#include "platform/dshow/interfaces/DvdInterfaces.h"

namespace vantaro {

// Splits a packed time code into its digits, most significant bits first:
// bytes 0..6 take the nibbles of bits 28-31 down to 4-7, byte 7 bits 2-3 and
// byte 8 bits 0-1. No range check is made.
tagDVD_TIMECODE IntToTimeCode(INT Value);

}  // namespace vantaro
