// Starts the GUI (the frame and the video renderer need it on the main thread),
// then the tests. Sound goes to the null output.
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    return RUN_ALL_TESTS();
}
