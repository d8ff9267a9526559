// Starts the GUI (the control and the renderers' windows need it) and registers
// the library's components, then runs the tests.
#include "media/MediaRegistration.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    return RUN_ALL_TESTS();
}
