// A second X server (Xvfb) for a test to capture: started by the test, its root
// window painted with a known pattern, and killed when the test wants the device
// to go away (or when the object goes).
#pragma once

#include <array>
#include <string>
#include <sys/types.h>

namespace vantaro::test {

class SecondScreen {
public:
    // The colours of the quadrants: top left, top right, bottom left, bottom right (0xRRGGBB).
    static constexpr unsigned kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    using Colours = std::array<unsigned, 4>;
    static constexpr Colours kPure{kQuadrants[0], kQuadrants[1], kQuadrants[2], kQuadrants[3]};

    // The quadrants painted in `colours` (same order).
    SecondScreen(int width, int height, const Colours& colours = kPure);
    ~SecondScreen();
    SecondScreen(const SecondScreen&) = delete;
    SecondScreen& operator=(const SecondScreen&) = delete;

    bool Started() const { return !display_.empty(); }
    // ":N": the server's display.
    const std::string& Display() const { return display_; }
    // "x11grab::N.0", the device path of its screen.
    std::u16string DevicePath() const;
    void Kill();

private:
    void Paint(int width, int height, const Colours& colours);

    pid_t server_ = -1;
    std::string display_;
};

}  // namespace vantaro::test
