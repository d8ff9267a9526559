// How many threads the video decoder decodes with: one per core, at most 16.
// The audio decoder decodes on one.
#pragma once

namespace vantaro {

int VideoDecodingThreads();
inline constexpr int kAudioDecodingThreads = 1;

}  // namespace vantaro
