/*
 * Counts milliseconds on a steady clock from program start, plus an atomic offset that callers can
 * add to, so wall clock changes do not move the count.
 */
#include "TickCount.h"

#include <atomic>
#include <chrono>

namespace vantaro {

namespace {

const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
std::atomic<std::uint64_t> advance{0};

}  // namespace

DWORD GetTickCount() {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return TickCountFromMilliseconds(static_cast<std::uint64_t>(elapsed.count()) + advance.load());
}

void AdvanceTickCount(std::uint64_t ms) { advance.fetch_add(ms); }

}  // namespace vantaro
