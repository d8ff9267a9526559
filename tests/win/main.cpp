// The window tests need the GUI running on the main thread before any test starts.
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A registry of this run's own, never the user's (the wallpaper tests write it).
    if (!std::getenv("VANTARO_REGISTRY")) {
        static char dir[] = "/tmp/vantaro-registry-XXXXXX";
        if (mkdtemp(dir)) setenv("VANTARO_REGISTRY", (std::string(dir) + "/registry").c_str(), 1);
    }
    vantaro::InitGui(argc, argv);
    return RUN_ALL_TESTS();
}
