// What the video window control shows through the overlay for clips made to test
// fidelity: every matrix, range and bit depth in the colour it was made from; an
// HDR clip tone-mapped to plausible colours; anamorphic and turned clips with their
// shown size and shape in the native properties and the key rectangle; and the
// sharpness control, a real filter that changes nothing at its neutral value.
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace vantaro::test {
namespace {

constexpr int kTolerance = 6;
constexpr COLORREF kKey = RGB(16, 0, 16);

struct ColourClip {
    const char* file;
    int r, g, b;
};

// RGB(200, 50, 50) in every clip; see tests/fixtures/make_fidelity_fixtures.sh.
const ColourClip kColourClips[] = {
    {"fidelity/bt709_hd.mp4", 200, 50, 50},          {"fidelity/bt601_sd.mp4", 200, 50, 50},
    {"fidelity/untagged_hd.mkv", 200, 50, 50},       {"fidelity/untagged_sd.mkv", 200, 50, 50},
    {"fidelity/smpte240m_sd.mkv", 200, 50, 50},      {"fidelity/fcc_sd.mkv", 200, 50, 50},
    {"fidelity/full_range_h264.mkv", 200, 50, 50},   {"fidelity/mjpeg_full.avi", 200, 50, 50},
    {"fidelity/bt2020nc_420p10.mkv", 200, 50, 50},   {"fidelity/bt709_422p10.mkv", 200, 50, 50},
    {"fidelity/bt709_444p12_full.mkv", 200, 50, 50}, {"fidelity/rgb24.mkv", 200, 50, 50},
    {"fidelity/rgb48.mkv", 200, 50, 50},             {"fidelity/anamorphic.mp4", 200, 50, 50},
};

std::string Describe(COLORREF c) {
    return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
           std::to_string(GetBValue(c)) + ")";
}

bool Near(COLORREF c, int r, int g, int b) {
    return std::abs(GetRValue(c) - r) <= kTolerance && std::abs(GetGValue(c) - g) <= kTolerance &&
           std::abs(GetBValue(c) - b) <= kTolerance;
}

class PictureFidelity : public WindowOnScreen {
protected:
    // Opens the clip, pauses, and waits until the screen at the client point (x, y)
    // satisfies `shown`; the colour there.
    COLORREF Show(const char* file, const std::function<bool(COLORREF)>& shown, int x = 91, int y = 64) {
        Open(file);
        PauseAndSettle();
        const POINT p = OnScreen(x, y);
        COLORREF seen = kKey;
        WaitUntil([&] { return shown(seen = ScreenPixel(p.x, p.y)); }, 10000);
        return seen;
    }
    struct NativeProps {
        DWORD width = 0, height = 0, aspectX = 0, aspectY = 0;
    };
    NativeProps Native() {
        NativeProps n;
        ComPtr<IBaseFilter> mixer = FindOverlayMixer(*graph);
        ComPtr<IDDrawExclModeVideo> excl;
        if (mixer) mixer->QueryInterface(IDDrawExclModeVideo::iid, excl.PutVoid());
        if (excl) excl->GetNativeVideoProps(&n.width, &n.height, &n.aspectX, &n.aspectY);
        return n;
    }
    void Again() {
        TearDown();
        SetUp();
    }
};

TEST_F(PictureFidelity, EveryMatrixRangeAndDepthShowsTheColourItWasMadeFrom) {
    for (const ColourClip& clip : kColourClips) {
        SCOPED_TRACE(clip.file);
        Again();
        const COLORREF seen = Show(clip.file, [&](COLORREF c) { return Near(c, clip.r, clip.g, clip.b); });
        EXPECT_TRUE(Near(seen, clip.r, clip.g, clip.b)) << "shows " << Describe(seen);
    }
}

TEST_F(PictureFidelity, HdrClipsAreToneMappedToAPlausibleRed) {
    // RGB(200, 50, 50) at 100 nits in PQ and in HLG: read as if SDR it would be a
    // dull greyish pink; tone-mapped it stays a clear red, a little darker.
    auto plausible = [](COLORREF c) {
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return r > 110 && r - g > 70 && r - b > 70;
    };
    for (const char* file : {"fidelity/pq_bt2020.mkv", "fidelity/hlg_bt2020.mkv"}) {
        SCOPED_TRACE(file);
        Again();
        const COLORREF seen = Show(file, plausible);
        EXPECT_TRUE(plausible(seen)) << Describe(seen);
    }
}

TEST_F(PictureFidelity, AnamorphicAndTurnedClipsAreReportedAndFittedInTheirShownShape) {
    struct Case {
        const char* file;
        DWORD width, height, aspectX, aspectY;
        RECT key;  // the letterbox key rectangle in the 182 × 129 slot
        // Where the picture shows which colour (the turned clips are stored red on
        // the left, blue on the right).
        POINT first, second;
        COLORREF firstColour, secondColour;
    };
    const Case cases[] = {
        {"fidelity/anamorphic.mp4", 720, 576, 16, 9, {0, 13, 182, 115}, {91, 20}, {91, 108}, RGB(200, 50, 50),
         RGB(200, 50, 50)},
        {"fidelity/rotate90.mp4", 240, 320, 3, 4, {42, 0, 139, 129}, {91, 20}, {91, 108}, RGB(0, 0, 255),
         RGB(255, 0, 0)},
        {"fidelity/rotate180.mp4", 320, 240, 4, 3, {5, 0, 177, 129}, {40, 64}, {140, 64}, RGB(0, 0, 255),
         RGB(255, 0, 0)},
        {"fidelity/rotate270.mp4", 240, 320, 3, 4, {42, 0, 139, 129}, {91, 20}, {91, 108}, RGB(255, 0, 0),
         RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Again();
        Show(c.file, [](COLORREF seen) { return seen != kKey; }, c.first.x, c.first.y);
        const NativeProps n = Native();
        EXPECT_EQ(n.width, c.width);
        EXPECT_EQ(n.height, c.height);
        EXPECT_EQ(n.aspectX, c.aspectX);
        EXPECT_EQ(n.aspectY, c.aspectY);

        HWND h = window->Handle();
        EXPECT_EQ(SurfacePixel(h, c.key.left, c.key.top), kKey);
        EXPECT_EQ(SurfacePixel(h, c.key.right - 1, c.key.bottom - 1), kKey);
        if (c.key.top > 0) {
            EXPECT_NE(SurfacePixel(h, 91, c.key.top - 1), kKey) << "bar above";
        }
        if (c.key.left > 0) {
            EXPECT_NE(SurfacePixel(h, c.key.left - 1, 64), kKey) << "bar left";
        }

        const POINT a = OnScreen(c.first.x, c.first.y), b = OnScreen(c.second.x, c.second.y);
        COLORREF seenA = 0, seenB = 0;
        EXPECT_TRUE(WaitUntil([&] {
            seenA = ScreenPixel(a.x, a.y);
            seenB = ScreenPixel(b.x, b.y);
            return Near(seenA, GetRValue(c.firstColour), GetGValue(c.firstColour), GetBValue(c.firstColour)) &&
                   Near(seenB, GetRValue(c.secondColour), GetGValue(c.secondColour), GetBValue(c.secondColour));
        })) << Describe(seenA) << " and " << Describe(seenB);
    }
}

TEST_F(PictureFidelity, AChangeOfAspectInMidStreamRefitsThePicture) {
    // 720 × 576 shown 4:3 for a second, then 16:9.
    Show("fidelity/aspect_change.ts", [](COLORREF c) { return c != kKey; });
    HWND h = window->Handle();
    EXPECT_TRUE(WaitUntil([&] { return SurfacePixel(h, 5, 0) == kKey && SurfacePixel(h, 4, 64) != kKey; }))
        << "4:3 at first: the key is (5, 0, 177, 129)";
    graph->Play();
    EXPECT_TRUE(WaitUntil([&] { return SurfacePixel(h, 0, 13) == kKey && SurfacePixel(h, 91, 12) != kKey; }, 10000))
        << "16:9 after the change: the key is (0, 13, 182, 115)";
    const NativeProps n = Native();
    EXPECT_EQ(n.aspectX, 16u);
    EXPECT_EQ(n.aspectY, 9u);
}

// Sum of the differences between horizontal neighbours: how much edge there is.
long EdgeEnergy(const QImage& shot) {
    long sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 1; x < shot.width(); ++x) sum += std::abs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(x - 1, y)));
    return sum;
}

TEST_F(PictureFidelity, SharpnessIsARealFilterThatCostsNothingAtItsNeutralValue) {
    Show("av.mp4", [](COLORREF c) { return c != kKey; });
    TColorControl& colours = *window->ColorControl();
    EXPECT_TRUE(window->Capabilities()->GetCanControlSharpness());
    const POINT a = OnScreen(20, 10), b = OnScreen(160, 120);
    const RECT area{a.x, a.y, b.x, b.y};
    QImage neutral;
    ASSERT_TRUE(WaitUntil([&] { return EdgeEnergy(neutral = GrabScreen(area)) > 10000; })) << "no picture";
    Settle();
    neutral = GrabScreen(area);
    const long neutralEdges = EdgeEnergy(neutral);

    colours.SetSharpness(10);
    long sharp = 0;
    EXPECT_TRUE(WaitUntil([&] { return (sharp = EdgeEnergy(GrabScreen(area))) > neutralEdges * 11 / 10; }))
        << neutralEdges << " -> " << sharp;
    colours.SetSharpness(0);
    long soft = 0;
    EXPECT_TRUE(WaitUntil([&] { return (soft = EdgeEnergy(GrabScreen(area))) < neutralEdges * 9 / 10; }))
        << neutralEdges << " -> " << soft;

    colours.SetSharpness(5);
    EXPECT_TRUE(WaitUntil([&] { return GrabScreen(area) == neutral; })) << "neutral gives the very same pixels back";
}

}  // namespace
}  // namespace vantaro::test
