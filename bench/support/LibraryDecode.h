// The reference the graph benchmarks compare with: a file's video decoded by the
// decoding library alone, with nothing of ours in the way.
#pragma once

#include <string>

namespace vantaro::bench {

// Decodes every picture of the best video stream of `path` and returns how many
// there were, or -1 when the file or its decoder cannot be opened. `threads` is the
// decoder's thread count (0: as many as suit the machine, 1: one).
int DecodeWithLibraryAlone(const std::string& path, int threads);

}  // namespace vantaro::bench
