/*
 * Adds a steered offset to the system clock; Now and Steer share the offset under one mutex.
 */
#include "platform/dshow/filters/audio_output/AudioClock.h"

#include "platform/dshow/base/SystemClock.h"

#include <algorithm>

namespace vantaro {

namespace {

constexpr REFERENCE_TIME kIgnoreBeyond = 10000000;  // 1 s: a jump (seek, underrun), not drift
constexpr REFERENCE_TIME kMaxStep = 20000;          // 2 ms per correction

}  // namespace

REFERENCE_TIME AudioClock::Now() {
    std::lock_guard lock(mutex_);
    last_ = std::max(last_, SystemClock::Now() + offset_);
    return last_;
}

void AudioClock::Steer(REFERENCE_TIME heard) {
    std::lock_guard lock(mutex_);
    REFERENCE_TIME error = heard - (SystemClock::Now() + offset_);
    if (error > kIgnoreBeyond || error < -kIgnoreBeyond) return;
    // An error of 8 ms moves the offset by 1 ms; one of 40 ms would give 5 ms and is held to 2 ms.
    offset_ += std::clamp<REFERENCE_TIME>(error / 8, -kMaxStep, kMaxStep);
}

}  // namespace vantaro
