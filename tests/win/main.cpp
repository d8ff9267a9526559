// The window tests need the GUI running on the main thread before any test starts.
#include "platform/win/Gui.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    return RUN_ALL_TESTS();
}
