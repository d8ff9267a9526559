// Starts the GUI (the windowing layer needs it on the main thread), then the tests.
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    return RUN_ALL_TESTS();
}
