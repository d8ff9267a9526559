// The video tests need the GUI on the main thread; sound goes to the null output.
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    return RUN_ALL_TESTS();
}
