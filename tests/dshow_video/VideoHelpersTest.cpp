// Picture placement by aspect-ratio mode: letterbox must match the video window
// control's key rectangle to the pixel. How a display matrix turns a picture, what
// a raw type's colours mean when it does not say, fine detail made small, RGB
// pictures scaled without a colour shift. The filter library loaded on first use,
// and a clear reason when it cannot be.
#include "platform/dshow/ffmpeg/FilterLibrary.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoPictureFit.h"
#include "platform/dshow/filters/picture/VideoPicturePipeline.h"
#include "platform/dshow/filters/picture/VideoScaler.h"
#include "platform/dshow/filters/decoders/VideoStreamFilters.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cmath>
#include <cstdint>
#include <vector>

namespace vantaro {
namespace {

std::vector<LONG> V(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(VideoPictureFit, LetterboxMatchesTheControlsKeyRectangle) {
    struct Case { int w, h; DWORD ax, ay; std::vector<LONG> into; };
    for (const Case& c : {Case{320, 240, 16, 9, {0, 30, 320, 210}}, Case{182, 129, 4, 3, {5, 0, 177, 129}},
                          Case{320, 240, 4, 3, {0, 0, 320, 240}}}) {
        auto p = PlaceVideo(AM_ARMODE_LETTER_BOX, RECT{0, 0, 640, 480}, 640, 480, c.ax, c.ay, c.w, c.h);
        EXPECT_EQ(c.into, V(p.into)) << c.w << "x" << c.h;
    }
}

TEST(VideoPictureFit, CropCutsTheSourceAndStretchFillsAll) {
    auto crop = PlaceVideo(AM_ARMODE_CROP, RECT{0, 0, 320, 240}, 320, 240, 4, 3, 320, 120);
    EXPECT_EQ((std::vector<LONG>{0, 60, 320, 180}), V(crop.crop));
    EXPECT_EQ((std::vector<LONG>{0, 0, 320, 120}), V(crop.into));
    auto stretch = PlaceVideo(AM_ARMODE_STRETCHED, RECT{80, 60, 240, 180}, 320, 240, 4, 3, 320, 120);
    EXPECT_EQ((std::vector<LONG>{80, 60, 240, 180}), V(stretch.crop));
    EXPECT_EQ((std::vector<LONG>{0, 0, 320, 120}), V(stretch.into));
    // A zero aspect falls back to the whole destination instead of dividing by zero.
    EXPECT_EQ((std::vector<LONG>{0, 0, 100, 50}), V(FitInside(RECT{0, 0, 100, 50}, 0, 3)));
}

// A display matrix as streams store it (16.16, last column 2.30): turned
// counter-clockwise by `degrees`, then its columns negated for a mirror.
std::vector<std::int32_t> DisplayMatrix(int degrees, bool hflip, bool vflip) {
    const double r = degrees * M_PI / 180.0;
    auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); };
    std::vector<std::int32_t> m{fixed(std::cos(r)), fixed(-std::sin(r)), 0, fixed(std::sin(r)), fixed(std::cos(r)), 0,
                                0, 0, 1 << 30};
    for (int i = 0; i < 9; ++i) {
        if ((i % 3 == 0 && hflip) || (i % 3 == 1 && vflip)) m[static_cast<std::size_t>(i)] = -m[static_cast<std::size_t>(i)];
    }
    return m;
}

TEST(VideoOrientation, DisplayMatricesTurnAndMirrorAsPlayersShowThem) {
    struct Case {
        int degrees;
        bool hflip, vflip;
        int turns;
        bool mirror;
    };
    const Case cases[] = {
        {0, false, false, 0, false},   {90, false, false, 3, false}, {-90, false, false, 1, false},
        {180, false, false, 2, false}, {0, true, false, 0, true},    {0, false, true, 2, true},
        {90, true, false, 1, true},
    };
    for (const Case& c : cases) {
        const auto m = DisplayMatrix(c.degrees, c.hflip, c.vflip);
        int turns = -1;
        bool mirror = false;
        OrientationFromMatrix(m.data(), &turns, &mirror);
        EXPECT_EQ(turns, c.turns) << c.degrees << " " << c.hflip << c.vflip;
        EXPECT_EQ(mirror, c.mirror) << c.degrees << " " << c.hflip << c.vflip;
    }
}

TEST(VideoFormatColours, TypesThatDoNotSayGetTheUsualMeaning) {
    struct Case {
        int width, height, pixelFormat;
        bool jpeg;
        int matrix, range;
    };
    constexpr int kYuv420 = 0, kYuvj420 = 12, kRgb24 = 2;  // the decoding library's ids
    const Case cases[] = {
        {1280, 720, kYuv420, false, 1, 1},  // HD: BT.709, limited
        {1280, 544, kYuv420, false, 1, 1},  // a wide film in 720p: HD by its width
        {960, 720, kYuv420, false, 1, 1},   // 4:3 in 720p: HD by its height
        {720, 576, kYuv420, false, 6, 1},   // SD: BT.601, limited
        {640, 480, kYuvj420, false, 6, 2},  // a JPEG layout: full
        {640, 480, kYuv420, true, 6, 2},    // a JPEG codec: full
        {640, 480, kRgb24, false, 6, 2},    // RGB: full
    };
    for (const Case& c : cases) {
        const VideoColour colour = ResolveColour(VideoColour{2, 0, 2, 2, 0}, c.width, c.height, c.pixelFormat, c.jpeg);
        EXPECT_EQ(colour.matrix, c.matrix) << c.width << "x" << c.height << " format " << c.pixelFormat;
        EXPECT_EQ(colour.range, c.range) << c.width << "x" << c.height << " format " << c.pixelFormat;
    }
    // What a stream says wins.
    const VideoColour tagged = ResolveColour(VideoColour{1, 2, 1, 1, 1}, 640, 480, kYuv420, false);
    EXPECT_EQ(tagged.matrix, 1);
    EXPECT_EQ(tagged.range, 2);
}

TEST(VideoScalerQuality, FineDetailMadeSmallAveragesOutInsteadOfAliasing) {
    // One-pixel stripes, black and white, 1920×1080, into the 182×129 slot: a clean
    // filter gives an even grey; sampling would give bands of black and white.
    constexpr int w = 1920, h = 1080;
    std::vector<BYTE> y(w * h), chroma(w * h / 4, 128);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) y[row * w + x] = (x % 2) ? 235 : 16;
    VideoPicture source;
    source.width = w;
    source.height = h;
    source.planes[0] = y.data();
    source.planes[1] = source.planes[2] = chroma.data();
    source.strides[0] = w;
    source.strides[1] = source.strides[2] = w / 2;
    std::vector<std::uint32_t> pixels(182 * 129);
    VideoScaler scaler;
    ASSERT_TRUE(scaler.ToRgb32(source, RECT{0, 0, w, h}, pixels.data(), 182 * 4, RECT{0, 0, 182, 129}));
    int low = 255, high = 0;
    for (std::uint32_t p : pixels) {
        const int green = (p >> 8) & 0xFF;
        low = std::min(low, green);
        high = std::max(high, green);
    }
    // Area averaging leaves a faint beat (about 14 levels); bilinear leaves 38,
    // sampling nearly all 255.
    EXPECT_LE(high - low, 20) << "greens from " << low << " to " << high;
    EXPECT_NEAR((low + high) / 2, 128, 12);
}

TEST(VideoScalerQuality, RgbPicturesKeepTheirColoursScaledOrNot) {
    // A device's RGB picture (its colour description resolved as for any raw type:
    // BT.709 at HD sizes) shown made smaller, larger and at its size: every colour
    // comes out as it went in.
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {{1280, 720, 640, 360}, {1280, 720, 1280, 720}, {1280, 720, 1600, 900},
                          {320, 240, 380, 285}, {320, 240, 161, 121}};
    const std::uint32_t colours[] = {0xC04020, 0x20C040, 0x4020C0, 0xFF0000, 0x010203, 0xFEFDFC};
    for (const Case& c : cases)
        for (std::uint32_t colour : colours) {
            std::vector<std::uint32_t> bgr0(static_cast<std::size_t>(c.width) * c.height, colour);
            VideoPicture source;
            source.layout = VideoLayout::RGB32;
            source.pixelFormat = AV_PIX_FMT_BGR0;
            source.width = c.width;
            source.height = c.height;
            source.planes[0] = reinterpret_cast<const BYTE*>(bgr0.data());
            source.strides[0] = c.width * 4;
            source.colour = ResolveColour(VideoColour{2, 0, 2, 2, 0}, c.width, c.height, AV_PIX_FMT_BGR0, false);
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.toWidth) * c.toHeight);
            VideoPicturePipeline pipeline;
            ASSERT_TRUE(pipeline.Render(source, RECT{0, 0, c.width, c.height}, nullptr, pixels.data(), c.toWidth * 4,
                                        RECT{0, 0, c.toWidth, c.toHeight}));
            const std::uint32_t shown = pixels[pixels.size() / 2 + c.toWidth / 2] & 0xFFFFFF;
            EXPECT_EQ(shown, colour) << std::hex << colour << " " << std::dec << c.width << "x" << c.height << " to "
                                     << c.toWidth << "x" << c.toHeight;
        }
}

TEST(FilterLibrary, LoadsOnFirstUseOrSaysWhyNot) {
    std::string error;
    const FilterLibrary* lib = FilterLibrary::Shared(&error);
    ASSERT_NE(nullptr, lib) << error;
    EXPECT_EQ(lib, FilterLibrary::Shared());
    EXPECT_TRUE(lib->getByName && lib->graphAlloc && lib->graphFree && lib->graphCreateFilter && lib->graphParse &&
                lib->graphConfig && lib->inoutAlloc && lib->inoutFree && lib->sourceAddFrame && lib->sinkGetFrame);
    EXPECT_NE(nullptr, lib->getByName("bwdif"));

    // A library that is not there, and one that is not the filter library.
    struct Case { const char* soname; const char* reason; };
    for (const Case& c : {Case{"libvantaro-missing-filters.so.0", "libvantaro-missing-filters.so.0"},
                          Case{"libc.so.6", "has no avfilter_get_by_name"}}) {
        error.clear();
        EXPECT_EQ(nullptr, FilterLibrary::Load(c.soname, &error)) << c.soname;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

}  // namespace
}  // namespace vantaro
