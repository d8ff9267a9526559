// Starts the GUI (the control's windows and the graph's notification window need
// it) and registers the library's classes, then runs the tests.
#include "media/MediaRegistration.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);  // sound goes to the clock-paced null output
    // A registry of this run's own, never the user's (the desktop tests change it).
    if (!std::getenv("VANTARO_REGISTRY")) {
        static char dir[] = "/tmp/vantaro-registry-XXXXXX";
        if (mkdtemp(dir)) setenv("VANTARO_REGISTRY", (std::string(dir) + "/registry").c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();  // before any test puts a class of its own in place
    vantaro::RegisterMediaComponents();
    return RUN_ALL_TESTS();
}
