// Starts the GUI (the bar is a window; the graph's events come through the message
// loop) and registers the library's classes and components, then runs the tests.
#include "media/MediaRegistration.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);  // sound goes to the clock-paced null output
    ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    return RUN_ALL_TESTS();
}
