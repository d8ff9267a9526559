/*
 * Cuts a packed 32-bit time code into small fields by shift and mask.
 */
#include "TimeCode.h"

#include <cstdint>

namespace vantaro {

tagDVD_TIMECODE IntToTimeCode(INT Value) {
    auto bits = static_cast<std::uint32_t>(Value);
    auto field = [bits](unsigned shift, std::uint32_t mask) { return static_cast<BYTE>((bits >> shift) & mask); };
    tagDVD_TIMECODE tc;
    tc.Hours1 = field(28, 0xF);
    tc.Hours10 = field(24, 0xF);
    tc.Minutes1 = field(20, 0xF);
    tc.Minutes10 = field(16, 0xF);
    tc.Seconds1 = field(12, 0xF);
    tc.Seconds10 = field(8, 0xF);
    tc.Frames1 = field(4, 0xF);
    // The low byte holds three fields: 0x59 gives Frames1 5, Frames10 2 and FrameRateCode 1.
    tc.Frames10 = field(2, 0x3);
    tc.FrameRateCode = field(0, 0x3);
    return tc;
}

}  // namespace vantaro
