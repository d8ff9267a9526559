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
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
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

// A scaled 8-bit 4:2:0 picture is made in two steps (scaled to 4:2:2, then
// converted), and every conversion at the size in whole blocks: the picture is the
// library's one step but for rounding, whichever way it is scaled, at odd sizes,
// from a crop, in either range and matrix; and nothing outside the picture's
// rectangle in a wider frame is touched.
TEST(VideoScalerQuality, PicturesAreTheOneStepPictureButForRoundingAndStayInTheirRectangle) {
    struct Case { int w, h; RECT crop; int toW, toH; int format, matrix, range; };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}, 1860, 1046, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {1280, 720, {0, 0, 1280, 720}, 1861, 1047, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {641, 361, {0, 0, 641, 361}, 333, 187, AV_PIX_FMT_YUVJ420P, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG},
        {720, 576, {100, 50, 620, 526}, 446, 290, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {854, 480, {0, 0, 854, 480}, 854, 480, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {40, 30, {0, 0, 40, 30}, 21, 15, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {40, 30, {0, 0, 40, 30}, 22, 16, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
    };
    constexpr std::uint32_t kCanary = 0x12345678u;
    constexpr int kMargin = 20;
    for (const Case& c : cases) {
        // Saturated stripes over a gradient: sharp colour edges both ways.
        const int cw = (c.w + 1) / 2, ch = (c.h + 1) / 2;
        std::vector<BYTE> y(c.w * c.h), u(cw * ch), v(cw * ch);
        for (int row = 0; row < c.h; ++row)
            for (int x = 0; x < c.w; ++x) y[row * c.w + x] = static_cast<BYTE>(20 + (x * 200 / c.w + row % 37) % 215);
        for (int row = 0; row < ch; ++row)
            for (int x = 0; x < cw; ++x) {
                u[row * cw + x] = ((x / 9 + row / 7) % 2) ? 40 : 220;
                v[row * cw + x] = static_cast<BYTE>(30 + (x * 3 + row * 5) % 200);
            }
        VideoPicture source;
        source.pixelFormat = c.format;
        source.width = c.w;
        source.height = c.h;
        source.planes[0] = y.data();
        source.planes[1] = u.data();
        source.planes[2] = v.data();
        source.strides[0] = c.w;
        source.strides[1] = source.strides[2] = cw;
        source.colour.matrix = c.matrix;
        source.colour.range = c.range;
        // Inside a frame with a margin all round, which must stay as it was.
        const int frameW = c.toW + 2 * kMargin, frameH = c.toH + 2;
        // The one step's rows have room to spare: its converter writes rows in blocks.
        const int oneStride = (c.toW + 31) & ~31;
        std::vector<std::uint32_t> frame(frameW * frameH, kCanary), oneStep(oneStride * c.toH);
        VideoScaler scaler;
        ASSERT_TRUE(scaler.ToRgb32(source, c.crop, frame.data(), frameW * 4, RECT{kMargin, 1, kMargin + c.toW, 1 + c.toH}));
        int touched = 0;
        for (int row = 0; row < frameH; ++row)
            for (int x = 0; x < frameW; ++x)
                if ((row == 0 || row == frameH - 1 || x < kMargin || x >= kMargin + c.toW) &&
                    frame[row * frameW + x] != kCanary)
                    ++touched;
        EXPECT_EQ(touched, 0) << c.w << "x" << c.h << " to " << c.toW << "x" << c.toH;

        // The library's one step, asked as the scaler asks it.
        const int srcW = c.crop.right - c.crop.left, srcH = c.crop.bottom - c.crop.top;
        const bool full = c.range == AVCOL_RANGE_JPEG;
        SwsContext* one = sws_alloc_context();
        av_opt_set_int(one, "srcw", srcW, 0);
        av_opt_set_int(one, "srch", srcH, 0);
        av_opt_set_int(one, "src_format", c.format, 0);
        av_opt_set_int(one, "dstw", c.toW, 0);
        av_opt_set_int(one, "dsth", c.toH, 0);
        av_opt_set_int(one, "dst_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(one, "sws_flags", c.toW < srcW || c.toH < srcH ? SWS_AREA : SWS_BILINEAR, 0);
        av_opt_set_int(one, "src_range", full ? 1 : 0, 0);
        av_opt_set_int(one, "dst_range", 1, 0);
        ASSERT_GE(sws_init_context(one, nullptr, nullptr), 0);
        sws_setColorspaceDetails(one, sws_getCoefficients(c.matrix), full ? 1 : 0, sws_getCoefficients(c.matrix), 1, 0,
                                 1 << 16, 1 << 16);
        const std::uint8_t* planes[4] = {y.data() + c.crop.top * c.w + c.crop.left,
                                         u.data() + c.crop.top / 2 * cw + c.crop.left / 2,
                                         v.data() + c.crop.top / 2 * cw + c.crop.left / 2, nullptr};
        std::uint8_t* out[4] = {reinterpret_cast<std::uint8_t*>(oneStep.data()), nullptr, nullptr, nullptr};
        const int outStride[4] = {oneStride * 4, 0, 0, 0};
        ASSERT_GT(sws_scale(one, planes, source.strides, 0, srcH, out, outStride), 0);
        sws_freeContext(one);

        int worst = 0;
        for (int row = 0; row < c.toH; ++row)
            for (int x = 0; x < c.toW; ++x)
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(static_cast<int>((frame[(row + 1) * frameW + kMargin + x] >> shift) & 0xFF) -
                                                     static_cast<int>((oneStep[row * oneStride + x] >> shift) & 0xFF)));
        EXPECT_LE(worst, 6) << c.w << "x" << c.h << " to " << c.toW << "x" << c.toH;
    }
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
