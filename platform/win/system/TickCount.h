// Milliseconds since the system started (CLOCK_BOOTTIME, which counts on through
// suspend), as a 32-bit count that wraps to 0 after 2^32 - 1 (about 49.7 days).
// Elapsed times are differences in unsigned 32-bit arithmetic, which stays right
// across the wrap.
#pragma once

#include "platform/com/Types.h"

#include <cstdint>

namespace vantaro {

DWORD GetTickCount();
// The 32-bit tick count for a 64-bit millisecond count.
constexpr DWORD TickCountFromMilliseconds(std::uint64_t ms) { return static_cast<DWORD>(ms & 0xFFFFFFFFu); }
// Shifts the count by `ms` for the rest of the process, so that tests can start
// it just before the wrap.
void AdvanceTickCount(std::uint64_t ms);

}  // namespace vantaro
