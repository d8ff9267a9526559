// The overlay build on graphs rendered into the Video Mixing Renderer (as a DVD
// is): its inputs move to the mixer in pin order, closed captions through a new
// "Line21 Decoder"; a failing build puts every stream back and leaves the control
// driving that renderer's window. Also which renderer the control adopts after a
// DVD was rendered.
#include "VideoTestFilters.h"
#include "VideoWindowGraph.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Wiring returns its lines sorted, so an expected list written in reading order must be sorted the
// same way before the two vectors can compare equal.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Tests call RenderIntoMixingRenderer first when they need vmr, since it stays null until then.
// The graph, form and control come from the base fixture and are remade by SetUp, while the
// members here live as long as the fixture object.
class MixingRenderer : public VideoWindowGraph {
protected:
    // Held as a member, the override stays in force through the repeated TearDown and SetUp of the
    // failing-build test. QueryInterface takes the caller's reference before the temporary filter
    // pointer lets go of its own.
    ClassOverride captions{CLSID_Line21Decoder, [](REFIID riid, void** ppv) {
                               return MakeFilter<TestCaptionDecoder>(CLSID_Line21Decoder)->QueryInterface(riid, ppv);
                           }};
    ComPtr<TestMixingRenderer> vmr;
    ComPtr<IBaseFilter> own;  // the control's renderer

    void Add(IBaseFilter* filter, const std::string& name) {
        // The converted name is a temporary that lives until the end of the full expression, so
        // the pointer from c_str() is valid for the whole AddFilter call.
        ASSERT_EQ(g->AddFilter(filter, Utf8ToUtf16(name).value().c_str()), S_OK);
    }
    void Connect(IPin* out, IPin* in) {
        // A fatal assertion returns from this helper only; the calling test carries on after it.
        ASSERT_TRUE(out && in);
        ASSERT_EQ(builder->Connect(out, in), S_OK);
    }
    // A source per stream; a "captions" stream runs through a decoder of the kind the
    // build replaces. The control's renderer is out of the graph, as when the DVD was
    // rendered into a renderer of the builder's own.
    void RenderIntoMixingRenderer(const std::vector<std::string>& streams) {
        // Taken before the removal, this reference lets a test check later that the very same
        // filter came back.
        own = window->GetFilter();
        ASSERT_TRUE(own);
        ASSERT_EQ(g->RemoveFilter(own.Get()), S_OK);
        // Three inputs at least, and more when needed: four streams give max(3, 4) = 4, so the
        // renderer itself never runs short. An empty list still gives three inputs, all
        // unconnected.
        vmr = MakeFilter<TestMixingRenderer>(std::max<int>(3, static_cast<int>(streams.size())));
        Add(vmr.Get(), "Video Mixing Renderer");
        // Advances once per stream, so the list order fixes the pin: the first stream goes to "VMR
        // Input0", the second to "VMR Input1". One character holds the digit, which limits the
        // list to ten streams.
        char16_t index = u'0';
        for (const std::string& stream : streams) {
            auto source = MakeFilter<TestVideoSource>(64, 48);
            Add(source.Get(), "Source " + stream);
            ComPtr<IPin> out = PinNamed(source.Get(), u"Output");
            // The decoder is spliced in by replacing `out`: the source feeds the decoder, and the
            // decoder's output then goes to the renderer. It is made directly with the other class
            // id, so the `captions` override plays no part in it.
            if (stream == "captions") {
                auto decoder = MakeFilter<TestCaptionDecoder>(CLSID_Line21Decoder2);
                Add(decoder.Get(), "Caption Decoder");
                Connect(out.Get(), PinNamed(decoder.Get(), u"Input").Get());
                out = PinNamed(decoder.Get(), u"Output");
            }
            Connect(out.Get(), PinNamed(vmr.Get(), (u"VMR Input" + std::u16string(1, index++)).c_str()).Get());
        }
    }
};

TEST_F(MixingRenderer, StreamsMoveToTheMixerAndCaptionsGetTheOtherDecoder) {
    RenderIntoMixingRenderer({"video", "captions"});
    // The graph was wired pin by pin, so the test raises the event itself to start the build.
    window->ControlEvent(ceDVDRendered, 0);

    EXPECT_TRUE(window->OverlayActive());
    EXPECT_EQ(window->GetFilter(), own) << "the control's own renderer is back in the graph";
    EXPECT_FALSE(Has(u"Video Mixing Renderer"));
    EXPECT_FALSE(Has(u"Caption Decoder"));
    EXPECT_TRUE(Has(u"Line21 Decoder"));
    // Pin order is kept: the stream from VMR Input0 lands on the mixer's Input0 and the one from
    // VMR Input1 on Input1, with the new decoder in between. The wiring is compared whole, so a
    // leftover connection would fail as well.
    EXPECT_EQ(Wiring(g.Get()), Sorted({
                                   "Source video.Output -> Overlay Mixer.Input0",
                                   "Source captions.Output -> Line21 Decoder.Input",
                                   "Line21 Decoder.Output -> Overlay Mixer.Input1",
                                   "Overlay Mixer.Output -> VideoWindow.Input",
                               }));
    EXPECT_EQ(vmr->placements, 0) << "the control keeps driving its own renderer";
}

TEST_F(MixingRenderer, AFailedBuildPutsEveryStreamBackAndDrivesItsWindow) {
    struct Case {
        const char* what;
        std::vector<std::string> streams;
        bool refuseOutput;
    };
    // The cases stop the build in different ways: four streams for a mixer with fewer inputs, a
    // mixer that takes its inputs but refuses its output, and a renderer with no stream to move.
    const Case cases[] = {
        {"more streams than mixer inputs", {"video", "captions", "subpicture", "second subpicture"}, false},
        {"mixer output refused by the renderer", {"video", "captions"}, true},
        {"nothing connected to it", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, so each case rebuilds form, control and graph
        // itself. The framework's own final TearDown then clears up after the last case.
        TearDown();
        SetUp();
        RenderIntoMixingRenderer(c.streams);
        Lines names = FilterNames(g.Get());
        Lines wiring = Wiring(g.Get());
        // Optional, so that the override exists only in the case that wants it and ends with the
        // iteration, before the next case builds its graph.
        std::optional<ClassOverride> refusing;
        if (c.refuseOutput)
            refusing.emplace(CLSID_OverlayMixer, [](REFIID riid, void** ppv) {
                return MakeFilter<RefusingMixer>(PINDIR_OUTPUT)->QueryInterface(riid, ppv);
            });

        window->ControlEvent(ceDVDRendered, 0);

        EXPECT_FALSE(window->OverlayActive());
        // Names are compared in graph order, so restored filters must also be back in their old
        // places, the old caption decoder included.
        EXPECT_EQ(FilterNames(g.Get()), names) << "mixer, new decoder and the control's renderer are gone";
        EXPECT_EQ(Wiring(g.Get()), wiring) << "every stream feeds the Video Mixing Renderer again";
        // The renderer is new in each case and counts from zero, so any placement seen here
        // belongs to this case.
        EXPECT_GT(vmr->placements, 0) << "the control now places the Video Mixing Renderer's window";
        EXPECT_EQ(vmr->owner, reinterpret_cast<OAHWND>(form->Handle()));
        // SetUp gives the control the bounds 0, 0, 182, 129, which the renderer records as edges.
        // The extra parentheses keep the commas of the braces inside one macro argument.
        EXPECT_EQ(vmr->position, (RECT{0, 0, 182, 129}));
    }
}

TEST_F(MixingRenderer, ARendererStillInTheGraphIsBuiltOnAtTheNextPlay) {
    own = window->GetFilter();
    auto source = MakeFilter<TestVideoSource>(64, 48);
    Add(source.Get(), "Source video");
    Connect(PinNamed(source.Get(), u"Output").Get(), PinNamed(own.Get(), u"Input").Get());

    // With the control's own renderer still in the graph, this event alone starts no build; the
    // play event below does.
    window->ControlEvent(ceDVDRendered, 0);
    EXPECT_FALSE(window->GraphUpdated());
    EXPECT_FALSE(Has(u"Overlay Mixer"));

    window->ControlEvent(cePlay, 0);
    EXPECT_TRUE(window->OverlayActive());
    EXPECT_TRUE(window->OverlayVisible());
    EXPECT_EQ(Feeding("VideoWindow.Input"), "Overlay Mixer.Output");
}

TEST_F(MixingRenderer, APlainRendererOfTheBuildersOwnIsAdopted) {
    own = window->GetFilter();
    ASSERT_EQ(g->RemoveFilter(own.Get()), S_OK);
    ComPtr<IBaseFilter> theirs;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_VideoRenderer, theirs.Put()), S_OK);
    // The name differs from the control's own on purpose: the wiring expected at the end shows
    // that this very filter was kept and fed by the mixer.
    Add(theirs.Get(), "DVD Renderer");
    auto source = MakeFilter<TestVideoSource>(64, 48);
    Add(source.Get(), "Source video");
    Connect(PinNamed(source.Get(), u"Output").Get(), PinNamed(theirs.Get(), u"Input").Get());

    window->ControlEvent(ceDVDRendered, 0);
    EXPECT_EQ(window->GetFilter(), theirs);
    EXPECT_TRUE(window->OverlayActive());
    EXPECT_EQ(Wiring(g.Get()), Sorted({"Source video.Output -> Overlay Mixer.Input0",
                                       "Overlay Mixer.Output -> DVD Renderer.Input"}));
}

}  // namespace
}  // namespace vantaro::test
