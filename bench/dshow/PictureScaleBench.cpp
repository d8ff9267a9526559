// Per-frame cost of the plain 8-bit conversion a renderer does: a decoded 1080p
// 4:2:0 picture scaled to RGB32 at the slot's size (182×129), the video form's
// (446×290) and full size. Written against VideoScaler::ToRgb32 alone so that the
// same figure can be taken from older builds.
#include "platform/dshow/filters/picture/VideoScaler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace vantaro {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 1080p I420 picture with detail in every plane.
struct Source {
    std::vector<BYTE> y, u, v;
    VideoPicture picture;
    Source() : y(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4) {
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) y[row * kWidth + x] = static_cast<BYTE>(16 + (x * 7 + row * 3) % 220);
        for (std::size_t i = 0; i < u.size(); ++i) {
            u[i] = static_cast<BYTE>(64 + i % 128);
            v[i] = static_cast<BYTE>(192 - i % 128);
        }
        picture.layout = VideoLayout::I420;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.planes[0] = y.data();
        picture.planes[1] = u.data();
        picture.planes[2] = v.data();
        picture.strides[0] = kWidth;
        picture.strides[1] = kWidth / 2;
        picture.strides[2] = kWidth / 2;
    }
};

void BM_Scale8BitToRgb32(benchmark::State& state) {
    static const Source source;
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    VideoScaler scaler;
    for (auto _ : state) {
        bool ok = scaler.ToRgb32(source.picture, RECT{0, 0, kWidth, kHeight}, pixels.data(), w * 4, RECT{0, 0, w, h});
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Scale8BitToRgb32)->Args({182, 129})->Args({446, 290})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
