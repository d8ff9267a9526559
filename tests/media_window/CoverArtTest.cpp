// An audio file's cover picture on real pixels: shown letterboxed in the control
// for the whole playback, which ends when the sound does; an audio file without
// one leaves the control its colour.
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vantaro::test {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 200);

bool Red(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 50 && GetBValue(c) < 50; }

using CoverArt = WindowOnScreen;

TEST_F(CoverArt, AnAudioFilesCoverShowsForTheWholePlayback) {
    window->SetColor(static_cast<TColor>(kBlue));
    std::optional<std::chrono::steady_clock::time_point> completed;
    graph->SetOnGraphComplete([&](TObject*, HRESULT, IBaseFilter*) { completed = std::chrono::steady_clock::now(); });
    Open("cover.mp3");  // 3 s of sound, a red 96 × 64 cover: 3 : 2 in 182 × 129, bars above and below
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(graph->Play());
    POINT middle = OnScreen(91, 64), bar = OnScreen(91, 2);
    EXPECT_TRUE(WaitUntil([&] { return Red(ScreenPixel(middle.x, middle.y)); })) << std::hex << ScreenPixel(middle.x, middle.y);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(bar.x, bar.y) == kBlue; })) << std::hex << ScreenPixel(bar.x, bar.y);

    // Still there late in the sound, and playback ends with the sound, not the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Red(ScreenPixel(middle.x, middle.y))) << std::hex << ScreenPixel(middle.x, middle.y);
    EXPECT_TRUE(WaitUntil([&] { return completed.has_value(); }, 5000));
    if (completed) EXPECT_GE(*completed - start, std::chrono::milliseconds(2500));
}

TEST_F(CoverArt, AnAudioFileWithoutOneKeepsTheControlsColour) {
    window->SetColor(static_cast<TColor>(kBlue));
    Open("audio.mp3");
    ASSERT_TRUE(graph->Play());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    POINT middle = OnScreen(91, 64);
    EXPECT_EQ(ScreenPixel(middle.x, middle.y), kBlue);
}

}  // namespace
}  // namespace vantaro::test
