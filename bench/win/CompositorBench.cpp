// The colour-key replacement and the compositor pass a window repaint goes through,
// at the sizes the player shows video: the 182×129 slot, a 640×480 video window and a
// full 1920×1080 screen. The surface is the letterbox picture: key in the middle, bars
// of the background colour above and below.
#include "platform/win/pixels/KeyReplace.h"
#include "platform/win/overlay/OverlayCompositor.h"
#include "platform/win/overlay/OverlaySurface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace vantaro {
namespace {

constexpr std::uint32_t kKey = 0xFF100010u;

struct Scene {
    int width, height;
    std::vector<std::uint32_t> surface, video, out;

    Scene(int w, int h) : width(w), height(h), surface(Size()), video(Size()), out(Size()) {
        int bar = h / 8;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                surface[i] = (y < bar || y >= h - bar) ? 0xFF000000u : kKey;
                video[i] = 0xFF000000u | static_cast<std::uint32_t>(x * 31 + y * 17);
            }
    }
    std::size_t Size() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    std::ptrdiff_t Stride() const { return static_cast<std::ptrdiff_t>(width) * 4; }
};

void BM_ReplaceKey(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ReplaceKey(scene.surface.data(), scene.Stride(), scene.video.data(), scene.Stride(), scene.out.data(),
                   scene.Stride(), scene.width, scene.height, kKey);
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.Size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.Size()) * 12);
}

// What a window repaint costs on the GUI thread: copy of the surface part plus the
// compositor pass over every registered overlay.
void BM_ComposeWindow(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    OverlaySurface overlay;
    overlay.SetColorKey(RGB(16, 0, 16));
    overlay.SetDestination(RECT{100, 50, 100 + scene.width, 50 + scene.height});
    overlay.SetFrame(scene.video.data(), scene.width, scene.height, scene.Stride());
    for (auto _ : state) {
        scene.out = scene.surface;
        OverlayCompositor::Instance().Compose(scene.out.data(), scene.Stride(), scene.width, scene.height,
                                              POINT{100, 50});
        benchmark::DoNotOptimize(scene.out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.Size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({182, 129})->Args({640, 480})->Args({1920, 1080});
}

BENCHMARK(BM_ReplaceKey)->Apply(Sizes);
BENCHMARK(BM_ComposeWindow)->Apply(Sizes);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
