// A graph shaped like a rendered DVD, with the real filters: video, sub-picture and
// captions into the mixing renderer. The control's overlay build moves all three to
// the overlay mixer (captions through a new "Line21 Decoder"), and the control then
// shows the video with the sub-picture over it.
#include "VideoWindowGraph.h"

#include "../dshow_video/LayerTestFilters.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/painting/Gdi.h"
#include "tests/support/ScreenTestSupport.h"

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Helpers for wiring a graph by hand from filter and pin names.
class DvdLayers : public VideoWindowGraph {
protected:
    // A filter that cannot be created is recorded as a failure and comes back null, leaving the
    // caller to carry on.
    ComPtr<IBaseFilter> Add(const CLSID& clsid, const char16_t* name) {
        ComPtr<IBaseFilter> filter;
        EXPECT_EQ(CoCreateInstanceAs(clsid, filter.Put()), S_OK);
        if (filter) {
            EXPECT_EQ(g->AddFilter(filter.Get(), name), S_OK);
        }
        return filter;
    }
    HRESULT Connect(IBaseFilter* from, const char16_t* out, IBaseFilter* to, const char16_t* in) {
        ComPtr<IPin> o = PinNamed(from, out);
        ComPtr<IPin> i = PinNamed(to, in);
        // A pin name that is not found gives E_POINTER, so the caller's ASSERT stops at the
        // connection that was misnamed.
        return o && i ? builder->Connect(o.Get(), i.Get()) : E_POINTER;
    }
};

// The wide margins leave room for the shifts that colour conversion and scaling bring.
bool Greenish(COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80; }

TEST_F(DvdLayers, VideoSubpictureAndCaptionsMoveToTheOverlayAndTheLayersShow) {
    ComPtr<IBaseFilter> own = window->GetFilter();
    // The control's own renderer is taken out so that the mixing renderer receives all the
    // streams. The wiring expected below has VideoWindow back, fed by the overlay mixer.
    ASSERT_EQ(g->RemoveFilter(own.Get()), S_OK);
    auto vmr = Add(CLSID_VideoMixingRenderer, u"Video Mixing Renderer");
    auto source = Add(CLSID_FFmpegSource, u"Source");
    ComPtr<IFileSourceFilter> load;
    ASSERT_EQ(source->QueryInterface(IFileSourceFilter::iid, load.PutVoid()), S_OK);
    ASSERT_EQ(load->Load(Fixture("subpicture/withsub.mpg").c_str(), nullptr), S_OK);
    auto decoder = Add(CLSID_FFmpegVideoDecoder, u"Video Decoder");
    auto captions = Add(CLSID_Line21Decoder2, u"Caption Decoder");
    auto subpictures = Add(CLSID_DvdSubpictureDecoder, u"Sub-picture Decoder");
    AM_MEDIA_TYPE type = SubpictureType(720, 480);
    std::vector<Packet> units = FixtureSubpictures();
    ASSERT_FALSE(units.empty());
    units[0].time = 0;  // with the first picture
    auto unitSource = MakeFilter<PacketSource>(type, units);
    FreeMediaType(type);
    ASSERT_EQ(g->AddFilter(unitSource.Get(), u"Sub-pictures"), S_OK);

    ASSERT_EQ(Connect(source.Get(), u"Video", decoder.Get(), u"Input"), S_OK);
    // Video, sub-picture and captions take VMR inputs 0, 1 and 2. The same numbers are expected on
    // the overlay mixer afterwards, so this assignment and the expected list must change together.
    ASSERT_EQ(Connect(decoder.Get(), u"Output", vmr.Get(), u"VMR Input0"), S_OK);
    ASSERT_EQ(Connect(unitSource.Get(), u"Output", subpictures.Get(), u"Input"), S_OK);
    ASSERT_EQ(Connect(subpictures.Get(), u"Output", vmr.Get(), u"VMR Input1"), S_OK);
    ASSERT_EQ(Connect(decoder.Get(), u"~Line21", captions.Get(), u"Input"), S_OK);
    ASSERT_EQ(Connect(captions.Get(), u"Output", vmr.Get(), u"VMR Input2"), S_OK);
    ComPtr<IDvdSubpictureControl> control;
    // The palette interface is asked of the decoder's input pin, not of the filter.
    ASSERT_EQ(PinNamed(subpictures.Get(), u"Input")->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()),
              S_OK);
    DWORD green[16];
    // All sixteen entries get the same green, so whichever ones the unit picks, its shapes come
    // out in that colour. It is set before the build, so seeing it on screen also shows that it
    // outlasted the move.
    for (DWORD& entry : green) entry = YCrCbOf(0, 220, 0);
    control->SetPalette(green);

    // Raised by hand, because this graph was wired by the test and not rendered from a disc.
    window->ControlEvent(ceDVDRendered, 0);

    EXPECT_TRUE(window->OverlayActive()) << "no rollback";
    EXPECT_FALSE(Has(u"Video Mixing Renderer"));
    EXPECT_FALSE(Has(u"Caption Decoder"));
    Lines wiring = Wiring(g.Get());
    // Sorted so that enumeration order does not matter. The expected list must stay in character
    // order too, where '~' follows the letters.
    std::sort(wiring.begin(), wiring.end());
    Lines expected{
        "Line21 Decoder.Output -> Overlay Mixer.Input2",
        "Overlay Mixer.Output -> VideoWindow.Input",
        "Source.Video -> Video Decoder.Input",
        "Sub-picture Decoder.Output -> Overlay Mixer.Input1",
        "Sub-pictures.Output -> Sub-picture Decoder.Input",
        "Video Decoder.Output -> Overlay Mixer.Input0",
        "Video Decoder.~Line21 -> Line21 Decoder.Input",
    };
    EXPECT_EQ(wiring, expected);

    // On screen: the 4:3 picture letterboxed in the 182 × 129 control (172 wide from
    // x = 5), the unit's white box and red square both in the palette's green.
    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    // Pausing holds one picture still, so the pixels can be sampled without racing playback.
    graph->Pause();
    ASSERT_TRUE(WaitUntil([this] { return graph->GetState() == gsPaused; }));
    auto at = [this](int x, int y) {
        // Maps a point of the 720 × 480 picture to the control with integer division: (250, 330)
        // becomes 5 + 59 = 64 across and 88 down.
        TPoint p = window->ClientToScreen(Point(5 + x * 172 / 720, y * 129 / 480));
        return ScreenPixel(p.x, p.y);
    };
    // Polls, because the layers may reach the screen later than the paused state is reported.
    EXPECT_TRUE(WaitUntil([&] { return Greenish(at(250, 330)) && Greenish(at(140, 330)); }))
        << std::hex << at(250, 330) << " " << at(140, 330);
    // Read only after the green has appeared, so it shows the unit covers its own area and not the
    // whole picture.
    EXPECT_FALSE(Greenish(at(360, 60))) << "the video above the unit";
}

}  // namespace
}  // namespace vantaro::test
