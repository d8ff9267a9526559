/*
 * Counts the monotonic clock in 100-ns ticks; the division drops the remainder, so 1234 ns gives
 * 12.
 */
#include "platform/dshow/base/SystemClock.h"

#include <chrono>

namespace vantaro {

REFERENCE_TIME SystemClock::Now() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

HRESULT SystemClock::GetTime(REFERENCE_TIME* pTime) {
    if (!pTime) return E_POINTER;
    *pTime = Now();
    return S_OK;
}

}  // namespace vantaro
