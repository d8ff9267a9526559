// What the video renderer and the overlay mixer do to a decoded picture to show it,
// in one place: read it by its own colour description (any layout, any bit depth),
// scale the shown part to its place, apply the colour controls and sharpness, and
// write RGB32.
//
//   neutral controls   one pass of the scaling library, source straight to RGB32
//                      (for 8-bit 4:2:0 at an odd width, the two passes below:
//                      they are faster there);
//   otherwise          the source is scaled to 8-bit 4:2:0 at the destination size
//                      (its matrix and range kept), the colour tables and the
//                      sharpener work there, then one unscaled pass to RGB32.
// Working at the destination size keeps the controls cheap for a large picture in a
// small window. Pictures arrive deinterlaced, turned and tone-mapped by the decoder
// (VideoStreamFilters.h).
//
// One pipeline belongs to one thread at a time.
#pragma once

#include "platform/dshow/filters/picture/VideoColorControls.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoScaler.h"
#include "platform/dshow/filters/picture/VideoSharpener.h"

#include <cstdint>
#include <vector>

namespace vantaro {

class VideoPicturePipeline {
public:
    // Draws the part `crop` of `source` into `into` of an RGB32 image (`pixels`,
    // strideBytes per row; pixels outside `into` untouched). `controls` may be null
    // (all neutral). False when nothing could be drawn.
    bool Render(const VideoPicture& source, const RECT& crop, const VideoColorControls* controls,
                std::uint32_t* pixels, std::ptrdiff_t strideBytes, const RECT& into);

private:
    VideoScaler toScreen_;
    VideoScaler toWork_;
    VideoSharpener sharpener_;
    std::vector<BYTE> work_;
};

}  // namespace vantaro
