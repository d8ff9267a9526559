// RGB32 pictures whose memory is kept for a moment for the next picture of the same size.
//
// Window surfaces and off-screen bitmaps are made again and again at the same few
// sizes: a window that moves between a small host and a whole monitor toggles
// between two, and every repaint of a control makes and frees an off-screen bitmap
// of its size. Fresh memory of a monitor's size costs far more than filling it
// (the system hands it out page by page), so large pictures take their memory from
// here and give it back when the last copy of the picture goes. Freed memory is kept
// only briefly and only a little of it (see PixelBufferLimits): a player that settled
// at one size holds no spare pictures, and large memory goes straight back to the
// system rather than to the allocator's free lists. Small pictures are plain QImages.
// Any thread.
#pragma once

#include <QImage>

#include <chrono>
#include <cstddef>

namespace vantaro {

// An RGB32 picture of width × height with whatever a previous picture left in it.
QImage NewRgb32Image(int width, int height);

// How much freed large-picture memory is kept, and for how long after it was freed.
struct PixelBufferLimits {
    std::size_t mostKeptBytes;
    std::chrono::milliseconds keptFor;
};
PixelBufferLimits CurrentPixelBufferLimits();
// Bytes of freed memory kept now (for tests and benchmarks).
std::size_t PixelBytesKept();

}  // namespace vantaro
