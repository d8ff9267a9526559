// The audio renderer's reference clock. It runs from the machine's monotonic
// clock and is steered, a little at a time, toward the position of the sound
// actually heard, so that pictures synchronised to it stay with the sound. It
// never goes backwards. Thread-safe.
#pragma once

#include "platform/com/Types.h"

#include <mutex>

namespace vantaro {

class AudioClock {
public:
    REFERENCE_TIME Now();
    // The sound heard at this moment belongs to reference time `heard`.
    void Steer(REFERENCE_TIME heard);

private:
    std::mutex mutex_;
    REFERENCE_TIME offset_ = 0;  // added to the system time
    REFERENCE_TIME last_ = 0;    // the latest time handed out
};

}  // namespace vantaro
