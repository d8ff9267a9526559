// What the grabber tests share: the frame-coded clip, its colours, and waiting
// while the message loop runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vantaro::test {

// colours.mp4: each second one flat colour (make_grabber_fixtures.sh).
std::u16string ColoursClip();
// The colour the clip shows at `seconds` (0xRRGGBB).
std::uint32_t ColourAt(double seconds);
// Whether a 0x??RRGGBB pixel is within what coding leaves of `rgb`.
bool Near(std::uint32_t pixel, std::uint32_t rgb);

// Runs the message loop until done() holds or the limit passes; returns done().
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(15));

void PumpOnce();

template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) PumpOnce();
    return done();
}

}  // namespace vantaro::test
