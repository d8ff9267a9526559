// The overlay mixer's work per frame (mixing a 720×480 I420 picture into a 640×480
// renderer window and handing it on), without layers, with a layer input connected
// but showing nothing, and with a sub-picture-sized layer showing. The first two
// should cost the same: an empty layer adds no pixel work. Needs a display.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/win/loop/Gui.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace vantaro {
namespace {

// Builds a graph by hand, two sources into the mixer and the mixer into the video renderer, and
// times how long the mixer takes to receive one picture. The sources serve only to give their pins
// a type to connect with; samples go straight to the mixer's input pins from the benchmark's own
// thread. Pins are connected first, then the filters run, then the layer arrives once, and after
// that the loop sends the same picture again and again with later times. Teardown stops the
// filters, disconnects the pins and then frees the types.
constexpr int kWidth = 720;
constexpr int kHeight = 480;
// In units of 100 ns, so 40 ms a picture or 25 a second.
constexpr REFERENCE_TIME kFrame = 400000;
const CLSID kFeederClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000C001}");

// An output pin offering one type; the benchmark hands samples to the mixer itself.
class Feeder : public FilterBase {
public:
    explicit Feeder(const AM_MEDIA_TYPE& type) : FilterBase(kFeederClass) {
        // Keeps a copy with a format block of its own, because the benchmark frees its types while
        // the filters are still alive.
        CopyMediaType(&type_, &type);
        AddPin(std::make_unique<OutputPinBase>(this, u"Output", 4));
    }
    ~Feeder() override { FreeMediaType(type_); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return MediaTypeMatches(mt, type_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) override {
        return index == 0 ? CopyMediaType(mt, &type_) : VFW_S_NO_MORE_ITEMS;
    }

private:
    AM_MEDIA_TYPE type_{};
};

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> p;
    f->FindPin(name, p.Put());
    return p;
}

AM_MEDIA_TYPE PictureType() {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_I420;
    mt.formattype = FORMAT_VideoInfo;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(mt, sizeof(VIDEOINFOHEADER)));
    *vih = VIDEOINFOHEADER{};
    vih->bmiHeader.biWidth = kWidth;
    vih->bmiHeader.biHeight = kHeight;
    vih->bmiHeader.biBitCount = 12;
    vih->bmiHeader.biCompression = 0x30323449;
    vih->bmiHeader.biSizeImage = kWidth * kHeight * 3 / 2;
    return mt;
}

SamplePtr LayerSample(bool visible) {
    auto sample = std::make_shared<MediaSample>();
    sample->SetSize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    if (visible) {  // a subtitle line: 400 × 60 white on half-transparent black
        auto* p = reinterpret_cast<std::uint32_t*>(sample->GetPointer());
        // Rows 380 to 439 and columns 160 to 559, in squares of 8 pixels: at (160, 380) 20 + 47 is
        // odd and gives white, at (168, 380) 21 + 47 is even and gives the half-transparent black.
        for (int y = 380; y < 440; ++y)
            for (int x = 160; x < 560; ++x) p[y * kWidth + x] = (x / 8 + y / 8) % 2 ? 0xFFFFFFFF : 0x80000000;
    }
    // The layer is sent once before the loop, so its end can't be one frame away: picture times
    // grow by kFrame with every iteration.
    sample->SetTime(0, kLayerUntilReplaced);
    return sample;
}

// layers: 0 none connected, 1 connected and empty, 2 connected and showing.
void BM_MixerFrame(benchmark::State& state) {
    RegisterMediaClasses();
    const int layers = static_cast<int>(state.range(0));
    AM_MEDIA_TYPE pictureType = PictureType();
    AM_MEDIA_TYPE layerType{};
    MakeLayerType(kWidth, kHeight, &layerType);
    auto video = MakeFilter<Feeder>(pictureType);
    auto layer = MakeFilter<Feeder>(layerType);
    auto mixer = MakeFilter<OverlayMixer>();
    ComPtr<IBaseFilter> renderer;
    CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, renderer.PutVoid());
    ComPtr<IVideoWindow> window;
    renderer->QueryInterface(IVideoWindow::iid, window.PutVoid());
    window->SetWindowPosition(0, 0, 640, 480);
    std::vector<IBaseFilter*> all{video.Get(), layer.Get(), mixer.Get(), renderer.Get()};
    // Without a reference clock samples aren't held until their start time, so the loop measures
    // work and not waiting.
    for (auto* f : all) f->SetSyncSource(nullptr);
    Pin(video.Get(), u"Output")->Connect(Pin(mixer.Get(), u"Input0").Get(), nullptr);
    if (layers > 0) Pin(layer.Get(), u"Output")->Connect(Pin(mixer.Get(), u"Input1").Get(), nullptr);
    Pin(mixer.Get(), u"Output")->Connect(Pin(renderer.Get(), u"Input").Get(), nullptr);
    renderer->Run(0);
    mixer->Run(0);
    ProcessMessages();

    // Borrowed pointers: the reference from Pin is gone at the end of the statement, and the pins
    // live on because their filter owns them.
    auto* input0 = dynamic_cast<InputPinBase*>(Pin(mixer.Get(), u"Input0").Get());
    auto* input1 = dynamic_cast<InputPinBase*>(Pin(mixer.Get(), u"Input1").Get());
    if (layers > 0) mixer->ReceiveSample(input1, LayerSample(layers == 2));
    auto picture = std::make_shared<MediaSample>();
    picture->SetSize(static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
    std::memset(picture->GetPointer(), 100, picture->GetSize());
    REFERENCE_TIME t = 0;
    int n = 0;
    for (auto _ : state) {
        picture->SetTime(t, t + kFrame);
        t += kFrame;
        mixer->ReceiveSample(input0, picture);
        // Lets the window's events through now and then; this is inside the timed loop, so its
        // cost is spread over 32 frames.
        if (++n % 32 == 0) ProcessMessages();
    }
    state.counters["frames_presented"] = static_cast<double>(mixer->FramesPresented());
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->Stop();
    // Disconnect lets go of one end only, so the pins of every filter are visited and both ends of
    // each connection are released.
    for (auto* f : all) {
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> p;
        while (pins->Next(1, p.Put(), nullptr) == S_OK) p->Disconnect();
    }
    ProcessMessages();
    FreeMediaType(pictureType);
    FreeMediaType(layerType);
}
BENCHMARK(BM_MixerFrame)->ArgName("layers")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    vantaro::InitGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
