// The picture the video renderer shows for clips made to test fidelity: each
// matrix, range and bit depth in the colour it was made from; anamorphic and turned
// clips reported and drawn in their shown shape; an interlaced clip without combing.
#include "VideoTestSupport.h"

#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vantaro::test {
namespace {

constexpr int kTolerance = 6;

struct ColourClip {
    const char* file;
    int r, g, b;
};

// RGB(200, 50, 50) in every clip; see tests/fixtures/make_fidelity_fixtures.sh.
const ColourClip kColourClips[] = {
    {"fidelity/bt709_hd.mp4", 200, 50, 50},       {"fidelity/bt601_sd.mp4", 200, 50, 50},
    {"fidelity/untagged_hd.mkv", 200, 50, 50},    {"fidelity/mjpeg_full.avi", 200, 50, 50},
    {"fidelity/bt709_444p12_full.mkv", 200, 50, 50}, {"fidelity/bt2020nc_420p10.mkv", 200, 50, 50},
    {"fidelity/rgb48.mkv", 200, 50, 50}, {"fidelity/pq_bt2020.mkv", 127, 30, 30},
};

std::string Describe(QRgb p) {
    return "(" + std::to_string(qRed(p)) + ", " + std::to_string(qGreen(p)) + ", " + std::to_string(qBlue(p)) + ")";
}

bool Near(QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) <= kTolerance && std::abs(qGreen(p) - g) <= kTolerance &&
           std::abs(qBlue(p) - b) <= kTolerance;
}

QRgb PixelIn(HWND hwnd, int x, int y) {
    const RECT r = ScreenRectOf(hwnd);
    return GrabScreen(RECT{r.left + x, r.top + y, r.left + x + 1, r.top + y + 1}).pixel(0, 0);
}

TEST(PictureFidelity, EachClipShowsTheColourItWasMadeFrom) {
    for (const ColourClip& clip : kColourClips) {
        SCOPED_TRACE(clip.file);
        Playback play(clip.file);
        ASSERT_EQ(S_OK, play.window->SetWindowPosition(40, 40, 161, 120));  // odd: the two-pass path
        ASSERT_EQ(S_OK, play.Pause());
        QRgb seen = 0;
        EXPECT_TRUE(WaitUntil([&] { return Near(seen = PixelIn(play.hwnd, 80, 60), clip.r, clip.g, clip.b); }))
            << "shows " << Describe(seen);
    }
}

TEST(PictureFidelity, AnamorphicAndTurnedClipsHaveTheirShownShape) {
    constexpr QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);
    struct Case {
        const char* file;
        LONG width, height, aspectX, aspectY;
        // Two points of the shown picture (in a window of its shown size) and what
        // they show: the clips turned are red on the left, blue on the right as stored.
        POINT first, second;
        QRgb firstColour, secondColour;
    };
    const Case cases[] = {
        {"fidelity/anamorphic.mp4", 720, 576, 16, 9, {100, 100}, {900, 400}, qRgb(200, 50, 50), qRgb(200, 50, 50)},
        {"fidelity/rotate90.mp4", 240, 320, 3, 4, {120, 40}, {120, 280}, kBlue, kRed},
        {"fidelity/rotate180.mp4", 320, 240, 4, 3, {40, 120}, {280, 120}, kBlue, kRed},
        {"fidelity/rotate270.mp4", 240, 320, 3, 4, {120, 40}, {120, 280}, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Playback play(c.file);
        ComPtr<IBasicVideo2> basic;
        ASSERT_EQ(S_OK, play.renderer->QueryInterface(IBasicVideo2::iid, basic.PutVoid()));
        LONG w = 0, h = 0, ax = 0, ay = 0;
        ASSERT_EQ(S_OK, basic->GetVideoSize(&w, &h));
        ASSERT_EQ(S_OK, basic->GetPreferredAspectRatio(&ax, &ay));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(ax, c.aspectX);
        EXPECT_EQ(ay, c.aspectY);
        // A window of its own takes the shown shape.
        LONG l = 0, t = 0, ww = 0, wh = 0;
        ASSERT_EQ(S_OK, play.window->GetWindowPosition(&l, &t, &ww, &wh));
        EXPECT_EQ(ww * c.aspectY, wh * c.aspectX) << ww << " x " << wh;

        ASSERT_EQ(S_OK, play.Pause());
        QRgb a = 0, b = 0;
        EXPECT_TRUE(WaitUntil([&] {
            a = PixelIn(play.hwnd, c.first.x, c.first.y);
            b = PixelIn(play.hwnd, c.second.x, c.second.y);
            return Near(a, qRed(c.firstColour), qGreen(c.firstColour), qBlue(c.firstColour)) &&
                   Near(b, qRed(c.secondColour), qGreen(c.secondColour), qBlue(c.secondColour));
        })) << Describe(a) << " and " << Describe(b);
    }
}

// Mean of |2·L(y) − L(y−1) − L(y+1)| over the image: rows that alternate (the comb
// of two fields woven from different times) make it large; the clip's vertical bars
// have none of their own.
double Combing(const QImage& image) {
    double sum = 0;
    long n = 0;
    auto luma = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++n) sum += std::abs(2 * luma(x, y) - luma(x, y - 1) - luma(x, y + 1));
    return n ? sum / n : 0;
}

TEST(PictureFidelity, InterlacedClipsAreShownWithoutCombing) {
    for (const char* file : {"fidelity/interlaced.mpg", "fidelity/interlaced_h264.mkv"}) {
        SCOPED_TRACE(file);
        Playback play(file);
        ASSERT_EQ(S_OK, play.window->SetWindowPosition(40, 40, 320, 240));
        play.SetNoClock();
        ASSERT_EQ(S_OK, play.Run());
        ASSERT_TRUE(WaitUntil([&] { return play.sink->Has(EC_COMPLETE); }, 20000));
        // The last picture stays: deinterlaced, the bars' edges are straight (woven,
        // this measure is about 128).
        QImage shot;
        ASSERT_TRUE(WaitUntil([&] { return DistinctColours(shot = GrabScreen(ScreenRectOf(play.hwnd))) >= 2; }));
        EXPECT_LT(Combing(shot), 6.0);
    }
}

}  // namespace
}  // namespace vantaro::test
