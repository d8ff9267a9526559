// The reference the benchmarks compare with: a file decoded by the decoding library
// alone, with nothing of ours in the way.
#pragma once

#include <string>

namespace vantaro::bench {

// Decodes every picture of the best video stream of `path` as fast as it can and
// returns how many there were, or -1 when the file or its decoder cannot be opened.
// `threads` is the decoder's thread count (0: as many as suit the machine, 1: one).
int DecodeWithLibraryAlone(const std::string& path, int threads);

// The same at real-time pace, as a player decodes: the best audio stream is decoded
// too, and each picture is waited for until its time from the start has come (on the
// steady clock), nothing is shown or played. Returns the pictures decoded, or -1.
int DecodeWithLibraryAtPace(const std::string& path, int threads);

}  // namespace vantaro::bench
