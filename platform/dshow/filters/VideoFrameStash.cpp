#include "VideoFrameStash.h"

#include <atomic>

namespace vantaro {

std::shared_ptr<OverlayFrame> VideoFrameStash::Take(int width, int height) {
    std::shared_ptr<OverlayFrame> frame;
    for (const auto& kept : frames_) {
        if (kept.use_count() != 1) continue;
        // The last other holder let go with a release; see its reads finished first.
        std::atomic_thread_fence(std::memory_order_acquire);
        frame = kept;
        break;
    }
    if (!frame) {
        frame = std::make_shared<OverlayFrame>();
        if (frames_.size() < keep_) frames_.push_back(frame);
    }
    frame->width = width;
    frame->height = height;
    frame->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return frame;
}

}  // namespace vantaro
