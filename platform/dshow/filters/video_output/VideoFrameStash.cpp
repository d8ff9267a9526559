#include "platform/dshow/filters/video_output/VideoFrameStash.h"

#include <algorithm>
#include <atomic>

namespace vantaro {

namespace {

// About two seconds of frames at the usual rates.
constexpr unsigned kMostIdleTakes = 50;

}  // namespace

std::shared_ptr<OverlayFrame> VideoFrameStash::Take(int width, int height) {
    std::shared_ptr<OverlayFrame> frame;
    for (Kept& kept : frames_) {
        if (frame || kept.frame.use_count() != 1) {
            ++kept.idleTakes;
            continue;
        }
        // The last other holder let go with a release; see its reads finished first.
        std::atomic_thread_fence(std::memory_order_acquire);
        frame = kept.frame;
        kept.idleTakes = 0;
    }
    // Kept pictures held elsewhere all along count as idle too, but stay until they
    // come back; only free ones go.
    std::erase_if(frames_, [](const Kept& kept) {
        return kept.idleTakes > kMostIdleTakes && kept.frame.use_count() == 1;
    });
    if (!frame) {
        frame = std::make_shared<OverlayFrame>();
        if (frames_.size() < keep_) frames_.push_back(Kept{frame, 0});
    }
    frame->width = width;
    frame->height = height;
    frame->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return frame;
}

}  // namespace vantaro
