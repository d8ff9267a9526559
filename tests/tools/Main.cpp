#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // Sound goes to the null output: the tests never need a sound card.
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    // This process's running object table publishes in a directory of its own,
    // so that other test processes registering graphs at the same time never
    // show up here (and the user's real directory is left alone).
    char dir[] = "/tmp/vantaro-tools-test-XXXXXX";
    if (!mkdtemp(dir)) return 2;
    setenv("VANTARO_ROT_DIR", dir, 1);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
