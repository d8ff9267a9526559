#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The filters play sound into the null output: tests never need a sound card.
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
