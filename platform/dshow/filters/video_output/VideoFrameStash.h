// RGB32 pictures for one producing thread to scale into, reused once every other
// holder (a window, the overlay surface, a queue of frames waiting for their time)
// has let go of them, so that steady streaming allocates and clears no picture memory.
//
// The stash keeps at most `keep` pictures; when all of them are still held, Take makes
// a new one that is not kept. A kept picture that went unused through many takes (one
// needed only while the window changed, or while a repaint was slow) is let go, so
// steady streaming holds no more window-sized pictures than it uses. A stash belongs
// to one thread.
#pragma once

#include "platform/win/overlay/OverlaySurface.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vantaro {

class VideoFrameStash {
public:
    explicit VideoFrameStash(std::size_t keep) : keep_(keep) {}

    // A picture of width × height pixels with whatever a previous use left in it: the
    // caller overwrites every pixel.
    std::shared_ptr<OverlayFrame> Take(int width, int height);

private:
    struct Kept {
        std::shared_ptr<OverlayFrame> frame;
        unsigned idleTakes = 0;  // takes since it was last handed out
    };
    std::size_t keep_;
    std::vector<Kept> frames_;
};

}  // namespace vantaro
