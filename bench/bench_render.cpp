// Rendering speed: the 640×480 H.264 clip through source -> decoder -> video renderer
// (plain, or through the overlay mixer) in a window of 640×480 or 1920×1080 without a
// clock, against the decoding library decoding the same file alone (the "ratio"
// counter, target >= 0.9); and the overlay path at 182×129.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/EventCodes.h"
#include "platform/dshow/GraphInterfaces.h"
#include "platform/dshow/Uuids.h"
#include "platform/dshow/VideoInterfaces.h"
#include "platform/dshow/filters/FilterRegistration.h"
#include "platform/win/Gui.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "support/LibraryDecode.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vantaro {
namespace {

const std::string kClip = std::string(VANTARO_FIXTURE_DIR) + "/bench_640x480.mp4";

class Sink : public ComObject<IFilterGraph, IMediaEventSink> {
public:
    HRESULT Notify(LONG code, LONG_PTR, LONG_PTR) override {
        if (code == EC_COMPLETE) complete = true;
        return S_OK;
    }
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
    std::atomic<bool> complete{false};
};

ComPtr<IBaseFilter> Make(const CLSID& clsid) {
    ComPtr<IBaseFilter> f;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, f.PutVoid());
    return f;
}

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> p;
    f->FindPin(name, p.Put());
    return p;
}

// Decoding alone: frames per second.
double DecodeOnly() {
    const auto start = std::chrono::steady_clock::now();
    const int frames = bench::DecodeWithLibraryAlone(kClip, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frames > 0 ? frames / seconds : 0;
}

// The clip through our filters into a window of w × h; frames per second.
double RenderThrough(bool overlay, int w, int h, std::uint64_t* framesOut) {
    RegisterFilterClasses();
    auto sink = MakeCom<Sink>();
    auto source = Make(CLSID_FFmpegSource), decoder = Make(CLSID_FFmpegVideoDecoder);
    auto renderer = Make(CLSID_VideoRenderer);
    ComPtr<IBaseFilter> mixer = overlay ? Make(CLSID_OverlayMixer) : nullptr;
    std::vector<IBaseFilter*> chain{source.Get(), decoder.Get()};
    if (mixer) chain.push_back(mixer.Get());
    chain.push_back(renderer.Get());
    for (auto* f : chain) {
        f->JoinFilterGraph(sink.Get(), u"f");
        f->SetSyncSource(nullptr);
    }
    ComPtr<IFileSourceFilter> load;
    source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
    std::u16string path = Utf8ToUtf16(kClip).value_or(u"");
    load->Load(path.c_str(), nullptr);
    ComPtr<IVideoWindow> window;
    renderer->QueryInterface(IVideoWindow::iid, window.PutVoid());
    window->SetWindowPosition(0, 0, w, h);
    Pin(source.Get(), u"Video")->Connect(Pin(decoder.Get(), u"Input").Get(), nullptr);
    if (mixer) {
        Pin(decoder.Get(), u"Output")->Connect(Pin(mixer.Get(), u"Input0").Get(), nullptr);
        Pin(mixer.Get(), u"Output")->Connect(Pin(renderer.Get(), u"Input").Get(), nullptr);
    } else {
        Pin(decoder.Get(), u"Output")->Connect(Pin(renderer.Get(), u"Input").Get(), nullptr);
    }
    // The window is on screen before the clock starts, as a player's is before it plays:
    // what is timed is the stream, not the making of a monitor-sized window.
    window->put_Visible(OATRUE);
    for (int i = 0; i < 20; ++i) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto start = std::chrono::steady_clock::now();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Run(0);
    while (!sink->complete) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Stop();
    for (auto* f : chain) {
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> p;
        while (pins->Next(1, p.Put(), nullptr) == S_OK) p->Disconnect();
        f->JoinFilterGraph(nullptr, nullptr);
    }
    ProcessMessages();
    const std::uint64_t frames = 250;  // the clip: 10 s at 25 fps
    if (framesOut) *framesOut = frames;
    return frames / seconds;
}

// Arguments: overlay path (0 plain renderer, 1 through the mixer), window width, height.
void BM_RenderVsDecode(benchmark::State& state) {
    const bool overlay = state.range(0) != 0;
    double render = 0, decode = 0;
    for (auto _ : state) {
        decode = DecodeOnly();
        render = RenderThrough(overlay, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), nullptr);
    }
    state.counters["decode_fps"] = decode;
    state.counters["render_fps"] = render;
    state.counters["ratio"] = decode > 0 ? render / decode : 0;
}
BENCHMARK(BM_RenderVsDecode)
    ->ArgNames({"overlay", "w", "h"})
    ->Args({0, 640, 480})
    ->Args({0, 1920, 1080})
    ->Args({1, 640, 480})
    ->Args({1, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_Overlay(benchmark::State& state) {
    double fps = 0;
    for (auto _ : state) fps = RenderThrough(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), nullptr);
    state.counters["fps"] = fps;
}
BENCHMARK(BM_Overlay)->Args({182, 129})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    vantaro::InitGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
