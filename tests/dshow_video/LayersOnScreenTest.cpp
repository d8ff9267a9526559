// A DVD sub-picture laid over the video on screen, by the mixing renderer and by the
// overlay mixer: it shows where the unit has pixels, scaled with the picture.
#include "LayerTestFilters.h"
#include "VideoTestSupport.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Wide margins around the palette's (0, 220, 0), since the colour goes through YCrCb and scaling
// before it is read off the screen.
bool Greenish(COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 70 && GetBValue(c) < 70; }

// Builds the graph by hand for each renderer, pauses it and reads pixels off the real screen.
// Every palette entry is green, so green at a point means the unit was drawn there.
TEST(LayersOnScreen, TheSubpictureShowsOverTheVideoScaledWithIt) {
    struct Case {
        const char* what;
        bool overlay;
        POINT inBox;  // a point of the unit's white box in the 360 × 240 window
        POINT inSquare;
    };
    // The window is half the frame: the mixing renderer stretches the frame over it,
    // the overlay mixer letterboxes the 4:3 picture (320 × 240, 20 pixels each side).
    const Case cases[] = {
        {"mixing renderer", false, POINT{125, 165}, POINT{70, 165}},
        {"overlay mixer", true, POINT{131, 165}, POINT{82, 165}},
    };
    // Both cases look at the same spots of the frame: x 250 of 720 lands at 125 when stretched
    // over 360, and at 20 + 250 × 320 / 720 = 131 when letterboxed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto graph = MakeCom<EventSink>();
        auto source = Create(CLSID_FFmpegSource);
        auto decoder = Create(CLSID_FFmpegVideoDecoder);
        auto subpictures = Create(CLSID_DvdSubpictureDecoder);
        auto mixer = c.overlay ? Create(CLSID_OverlayMixer) : ComPtr<IBaseFilter>();
        auto renderer = Create(c.overlay ? CLSID_VideoRenderer : CLSID_VideoMixingRenderer);
        AM_MEDIA_TYPE type = SubpictureType(720, 480);
        std::vector<Packet> units = FixtureSubpictures();
        ASSERT_FALSE(units.empty());
        // The graph is only paused, never run, so a unit due later than the first picture would
        // not come up.
        units[0].time = 0;  // due with the first picture
        auto unitSource = MakeFilter<PacketSource>(type, units);
        // PacketSource has made its own copy by now.
        FreeMediaType(type);
        std::vector<IBaseFilter*> filters{source.Get(), decoder.Get(), unitSource.Get(), subpictures.Get(),
                                          renderer.Get()};
        if (mixer) filters.push_back(mixer.Get());
        for (IBaseFilter* f : filters) f->JoinFilterGraph(graph.Get(), u"filter");
        ComPtr<IFileSourceFilter> load;
        source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
        ASSERT_EQ(load->Load(Utf8ToUtf16(FixturePath("subpicture/withsub.mpg")).value().c_str(), nullptr), S_OK);

        // Whichever filter does the mixing takes both the video and the sub-picture; with the
        // overlay mixer the renderer only gets the mixer's output.
        IBaseFilter* sink = mixer ? mixer.Get() : renderer.Get();
        auto connect = [](IBaseFilter* from, const char16_t* out, IBaseFilter* to, const char16_t* in) {
            return PinNamed(from, out)->Connect(PinNamed(to, in).Get(), nullptr);
        };
        ASSERT_EQ(connect(source.Get(), u"Video", decoder.Get(), u"Input"), S_OK);
        ASSERT_EQ(connect(decoder.Get(), u"Output", sink, mixer ? u"Input0" : u"VMR Input0"), S_OK);
        ASSERT_EQ(connect(unitSource.Get(), u"Output", subpictures.Get(), u"Input"), S_OK);
        ASSERT_EQ(connect(subpictures.Get(), u"Output", sink, mixer ? u"Input1" : u"VMR Input1"), S_OK);
        // This comes after the video connection because the mixer's output refuses a renderer
        // until its input has video, as OverlayMixerTest checks.
        if (mixer) {
            ASSERT_EQ(connect(mixer.Get(), u"Output", renderer.Get(), u"Input"), S_OK);
        }

        ComPtr<IDvdSubpictureControl> control;
        // The palette control is asked of the decoder's input pin, not of the filter.
        ASSERT_EQ(PinNamed(subpictures.Get(), u"Input")->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()),
                  S_OK);
        // One colour in all 16 entries makes the check independent of which entries the unit
        // picks. It is set before the units are sent.
        DWORD green[16];
        for (DWORD& entry : green) entry = YCrCbOf(0, 220, 0);
        control->SetPalette(green);

        HWND host = CreateWindowEx(0, "Host", "host", WS_POPUP | WS_VISIBLE, 60, 60, 400, 300, nullptr, {});
        ComPtr<IVideoWindow> window;
        ASSERT_EQ(renderer->QueryInterface(IVideoWindow::iid, window.PutVoid()), S_OK);
        window->put_Owner(reinterpret_cast<OAHWND>(host));
        window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS));
        // At (0, 0) in the host's client area, so the points of a case are offsets from the host's
        // client origin.
        window->SetWindowPosition(0, 0, 360, 240);

        // Downstream filters pause first: the unit source sends its packets while pausing, and the
        // decoder and mixer must already be taking samples. Without the overlay mixer its entry is
        // null and is skipped.
        for (IBaseFilter* f : {renderer.Get(), mixer.Get(), subpictures.Get(), static_cast<IBaseFilter*>(unitSource.Get()),
                               decoder.Get(), source.Get()})
            if (f) f->Pause();
        POINT origin{0, 0};
        ClientToScreen(host, &origin);
        auto shown = [&](POINT p) { return Greenish(ScreenPixel(origin.x + p.x, origin.y + p.y)); };
        // The picture reaches the screen some time after Pause returns, so both points are polled
        // until they are green together.
        EXPECT_TRUE(WaitUntil([&] { return shown(c.inBox) && shown(c.inSquare); }))
            << "box " << std::hex << ScreenPixel(origin.x + c.inBox.x, origin.y + c.inBox.y);
        // Meaningful only now that the unit is up: green here would mean it covers more of the
        // picture than it should.
        EXPECT_FALSE(shown(POINT{180, 40})) << "the video above the unit";

        // Everything stops before the first pin is disconnected, as DirectShow pins may not be
        // disconnected while their filter is active.
        for (IBaseFilter* f : filters) f->Stop();
        // Each filter drops its own end of a connection, so going through all of them clears both
        // ends.
        for (IBaseFilter* f : filters) {
            ComPtr<IEnumPins> pins;
            f->EnumPins(pins.Put());
            ComPtr<IPin> pin;
            while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
            f->JoinFilterGraph(nullptr, nullptr);
        }
        // The renderer's window is a child of the host, and destroying the host first would
        // destroy it too.
        window->put_Owner(0);
        DestroyWindow(host);
        Settle(20);
    }
}

}  // namespace
}  // namespace vantaro::test
