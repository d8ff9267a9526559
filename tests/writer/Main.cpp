#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Sound goes to the null output: the tests never need a sound card.
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
