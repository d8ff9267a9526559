// RGB32 pictures whose memory is kept for the next picture of the same size.
//
// Window surfaces and off-screen bitmaps are made again and again at the same few
// sizes: a window that moves between a small host and a whole monitor toggles
// between two, and every repaint of a control makes and frees an off-screen bitmap
// of its size. Fresh memory of a monitor's size costs far more than filling it
// (the system hands it out page by page), so large pictures take their memory from
// here and give it back when the last copy of the picture goes. A few megapixels
// of freed memory are kept, the least recently freed going first; small pictures
// are plain QImages. Any thread.
#pragma once

#include <QImage>

namespace vantaro {

// An RGB32 picture of width × height with whatever a previous picture left in it.
QImage NewRgb32Image(int width, int height);

}  // namespace vantaro
