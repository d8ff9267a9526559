// How a stream's display matrix turns its pictures: the source reports it with the
// stream's type, and the decoder's stream filters turn the pictures by it.
#pragma once

#include <cstdint>

namespace vantaro {

// Quarter turns clockwise and whether the picture is mirrored left to right before
// turning, for the decoding library's 3×3 display matrix.
void OrientationFromMatrix(const std::int32_t matrix[9], int* turns, bool* mirror);

}  // namespace vantaro
