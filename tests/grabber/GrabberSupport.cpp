/*
 * Gives the grabber tests the clip's path, the colour to expect at a time, a tolerant colour
 * comparison and one short turn of the message loop.
 */
#include "GrabberSupport.h"

#include "platform/win/loop/Gui.h"

#include <cstdlib>
#include <thread>

namespace vantaro::test {

std::u16string ColoursClip() {
    std::string path = std::string(VANTARO_FIXTURE_DIR) + "/colours.mp4";
    return std::u16string(path.begin(), path.end());
}

std::uint32_t ColourAt(double seconds) {
    static const std::uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Times past the clip are clamped below: 4.2 s gives 4, taken as 3, white.
    int second = static_cast<int>(seconds);
    return kColours[second < 0 ? 0 : second > 3 ? 3 : second];
}

bool Near(std::uint32_t pixel, std::uint32_t rgb) {
    // Blue, green and red in turn; the top byte is ignored.
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > 24) return false;
    }
    return true;
}

void PumpOnce() {
    ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace vantaro::test
