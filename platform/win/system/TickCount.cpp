/*
 * Adds a process-wide atomic offset to the kernel's clock and only then cuts the 64-bit sum to 32
 * bits, so the offset can carry it past the wrap.
 */
#include "platform/win/system/TickCount.h"

#include <time.h>

#include <atomic>

namespace vantaro {

namespace {

std::atomic<std::uint64_t> advance{0};

// Milliseconds since the system started, suspended time included.
std::uint64_t SinceBoot() {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345,678,901 ns give 2345.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

}  // namespace

DWORD GetTickCount() { return TickCountFromMilliseconds(SinceBoot() + advance.load()); }

void AdvanceTickCount(std::uint64_t ms) { advance.fetch_add(ms); }

}  // namespace vantaro
