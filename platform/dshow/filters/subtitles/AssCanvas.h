// libass set up to draw text on a canvas of straight-alpha 0xAARRGGBB pixels: the
// library (its messages silenced), a renderer of the canvas's size with a default
// font family, and one track for the events. What a user adds (styles, events,
// caches) goes through Renderer() and Track().
#pragma once

extern "C" {
#include <ass/ass.h>
}

#include <cstdint>

namespace vantaro {

class AssCanvas {
public:
    AssCanvas() = default;
    ~AssCanvas();
    AssCanvas(const AssCanvas&) = delete;
    AssCanvas& operator=(const AssCanvas&) = delete;

    // Once; false when libass cannot be set up.
    bool Open(int width, int height, const char* fontFamily);

    ASS_Renderer* Renderer() const { return renderer_; }
    ASS_Track* Track() const { return track_; }

    // Draws the track as it stands at `now` (ms) over `pixels`, width × height row
    // by row (what falls outside is left out).
    void Draw(long long now, std::uint32_t* pixels, int width, int height) const;

private:
    ASS_Library* library_ = nullptr;
    ASS_Renderer* renderer_ = nullptr;
    ASS_Track* track_ = nullptr;
};

}  // namespace vantaro
