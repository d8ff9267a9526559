/*
 * Turns the processor count into a thread count from 1 to 16.
 */
#include "platform/dshow/filters/decoders/DecodingThreads.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>

namespace vantaro {

int VideoDecodingThreads() { return std::clamp(av_cpu_count(), 1, 16); }

}  // namespace vantaro
