// The overlay build on graphs rendered from real files: the mixer put between
// decoder and renderer, a second build finding it, and every way a build fails -
// what it returns and what it leaves in the graph.
#include "VideoTestFilters.h"
#include "VideoWindowGraph.h"

#include "media/OverlayCallback.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Removes every line equal to `gone`. If none matches, the list comes back unchanged and the later
// comparison fails, so a wrong line does not pass unnoticed.
Lines Without(Lines lines, const std::string& gone) {
    lines.erase(std::remove(lines.begin(), lines.end(), gone), lines.end());
    return lines;
}

// Sorts again after appending because Wiring is sorted. Filter names must not go through here, as
// they are compared in graph order.
Lines With(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    std::sort(lines.begin(), lines.end());
    return lines;
}

class OverlayBuild : public VideoWindowGraph {};

TEST_F(OverlayBuild, PutsTheMixerBetweenDecoderAndRenderer) {
    RenderQuietly("video.mp4");
    // The decoder's name is read from the graph rather than written into the test, so the
    // expectations hold for whichever decoder the graph picked.
    const std::string decoder = Feeding("VideoWindow.Input");
    ASSERT_FALSE(decoder.empty()) << "the file's video went to the control's renderer";
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());

    EXPECT_EQ(window->UpdateGraph(), S_OK);
    EXPECT_TRUE(window->GraphUpdated());
    EXPECT_NE(window->OverlayCallback(), nullptr);
    Lines expectedNames = names;
    // The comparison is ordered, so the new mixer must be listed after all the filters that were
    // there before.
    expectedNames.push_back("Overlay Mixer");
    EXPECT_EQ(FilterNames(g.Get()), expectedNames) << "exactly one new filter";
    // One connection goes and two take its place: "decoder -> renderer" becomes "decoder -> mixer"
    // and "mixer -> renderer", while the rest of the wiring, such as audio, must be the same.
    EXPECT_EQ(Wiring(g.Get()), With(Without(wiring, decoder + " -> VideoWindow.Input"),
                                     {decoder + " -> Overlay Mixer.Input0", "Overlay Mixer.Output -> VideoWindow.Input"}));
}

TEST_F(OverlayBuild, RenderingAFileBuildsTheOverlayAndItPlays) {
    // Rendered through the component rather than the bare builder, so the control is told and
    // builds without a call to UpdateGraph.
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    EXPECT_TRUE(window->OverlayActive());
    EXPECT_EQ(Feeding("VideoWindow.Input"), "Overlay Mixer.Output");
    graph->Pause();  // may still be pre-rolling: the control hears of it before
    EXPECT_TRUE(window->OverlayVisible());
}

TEST_F(OverlayBuild, TheColourControlsReachTheMixerOnlyWhenTheBuildSucceeds) {
    // Set before any mixer exists, so the control has to keep the values and hand them over once
    // the build has succeeded. They are read back below from the mixer's own input pin.
    window->ColorControl()->SetBrightness(900);
    window->ColorControl()->SetSaturation(5000);
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    ASSERT_TRUE(window->OverlayActive());
    ComPtr<IMixerPinConfig2> config;
    ASSERT_EQ(PinNamed(FilterNamed(g.Get(), u"Overlay Mixer").Get(), u"Input0").As(&config), S_OK);
    DDCOLORCONTROL now{};
    ASSERT_EQ(config->GetOverlaySurfaceColorControls(&now), S_OK);
    EXPECT_EQ(now.lBrightness, 900);
    EXPECT_EQ(now.lSaturation, 5000);

    // A failed build leaves the settings alone.
    graph->ClearGraph();
    ASSERT_EQ(graph->RenderFile(Fixture("audio.wav")), S_OK);
    EXPECT_FALSE(window->OverlayActive());
    EXPECT_EQ(window->ColorControl()->GetBrightness(), 900);
}

TEST_F(OverlayBuild, ASecondBuildFindsTheMixerAndOnlyRegistersAgain) {
    RenderQuietly("video.mp4");
    ASSERT_EQ(window->UpdateGraph(), S_OK);
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());

    // This build must succeed without adding or rewiring anything; names and wiring are compared
    // with those after the first build.
    EXPECT_EQ(window->UpdateGraph(), S_OK);
    EXPECT_EQ(FilterNames(g.Get()), names);
    EXPECT_EQ(Wiring(g.Get()), wiring);

    // The callback now registered is the one the mixer reports to, and the only one.
    std::vector<TObject*> senders;
    window->SetOnColorKeyChanged([&](TObject* Sender) { senders.push_back(Sender); });
    ComPtr<IPin> input = PinNamed(FilterNamed(g.Get(), u"Overlay Mixer").Get(), u"Input0");
    ComPtr<IMixerPinConfig> config;
    ASSERT_EQ(input.As(&config), S_OK);
    // Equal low and high values make the key a single colour rather than a range.
    COLORKEY key{CK_RGB, 0, 0x00203040, 0x00203040};
    ASSERT_EQ(config->SetColorKey(&key), S_OK);
    // The report may need the message loop to arrive, so messages are pumped until the handler has
    // run, for ten seconds at most.
    EXPECT_TRUE(PumpUntil([&] { return !senders.empty(); }));
    EXPECT_EQ(window->ColorKey(), 0x00203040u);
    // Fatal, because the next line indexes the vector. A second entry would mean the change was
    // reported twice.
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], static_cast<TObject*>(window->OverlayCallback())) << "the callback object is the sender";
}

TEST_F(OverlayBuild, AnAudioOnlyFileIsRolledBackLeavingTheGraphAsItWas) {
    ASSERT_EQ(graph->RenderFile(Fixture("audio.wav")), S_OK);  // the build runs and fails here
    EXPECT_TRUE(window->GraphUpdated());
    EXPECT_FALSE(window->OverlayActive());
    EXPECT_FALSE(Has(u"Overlay Mixer"));
    EXPECT_EQ(window->OverlayCallback(), nullptr);

    // Taken after the first failed build, so what follows checks that a repeated failure leaves
    // nothing behind either.
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());
    EXPECT_EQ(window->UpdateGraph(), VFW_E_NOT_CONNECTED) << "the control's renderer has no upstream pin";
    EXPECT_EQ(FilterNames(g.Get()), names);
    EXPECT_EQ(Wiring(g.Get()), wiring);
    EXPECT_EQ(Count("VideoWindow"), 1) << "the control's renderer stays";
}

TEST_F(OverlayBuild, TheLastRendererInTheGraphIsTheOneUsed) {
    RenderQuietly("video.mp4");
    ComPtr<IBaseFilter> spare;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_VideoRenderer, spare.Put()), S_OK);
    ASSERT_EQ(g->AddFilter(spare.Get(), u"Spare Renderer"), S_OK);  // last in the list, unconnected
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());

    // The spare renderer is listed last and has nothing upstream, so the build fails although the
    // control's own renderer is connected and would have worked.
    EXPECT_EQ(window->UpdateGraph(), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(FilterNames(g.Get()), names) << "the mixer is gone again";
    EXPECT_EQ(Wiring(g.Get()), wiring);

    // Out of the way, the control's own renderer is the last one and the build works.
    ASSERT_EQ(g->RemoveFilter(spare.Get()), S_OK);
    // Succeeding now shows that the failed attempt left the decoder's connection to the control's
    // renderer usable.
    EXPECT_EQ(window->UpdateGraph(), S_OK);
}

TEST_F(OverlayBuild, TheLastMixerInTheGraphIsTheOneUsed) {
    RenderQuietly("video.mp4");
    ASSERT_EQ(window->UpdateGraph(), S_OK);
    ComPtr<IBaseFilter> spare;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_OverlayMixer, spare.Put()), S_OK);
    ASSERT_EQ(g->AddFilter(spare.Get(), u"Spare Mixer"), S_OK);
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());

    // The first mixer is fully wired, yet the spare one decides the result because it is listed
    // later.
    EXPECT_EQ(window->UpdateGraph(), E_FAIL) << "the unwired mixer is found last";
    // Both mixers stay: a failed build takes out a mixer it added itself, not one it found in the
    // graph.
    EXPECT_EQ(FilterNames(g.Get()), names);
    EXPECT_EQ(Wiring(g.Get()), wiring);
}

TEST_F(OverlayBuild, WithoutAVideoRendererTheMixerStaysUnconnected) {
    // The control's renderer is taken out, as when it could not be made.
    RenderQuietly("audio.wav");
    ComPtr<IBaseFilter> own = window->GetFilter();
    // An audio file brings no video renderer of its own, so after this removal the graph holds
    // none.
    ASSERT_EQ(g->RemoveFilter(own.Get()), S_OK);
    Lines wiring = Wiring(g.Get());

    // Unlike the other failures, this one leaves the mixer in the graph. The next build finds it
    // instead of adding another, so the count stays at one.
    EXPECT_EQ(window->UpdateGraph(), E_FAIL);
    EXPECT_EQ(Count("Overlay Mixer"), 1);
    EXPECT_EQ(Wiring(g.Get()), wiring) << "nothing is connected to the mixer";
    EXPECT_EQ(window->UpdateGraph(), E_FAIL) << "every later build finds the unwired mixer";
    EXPECT_EQ(Count("Overlay Mixer"), 1);

    graph->ClearGraph();
    EXPECT_FALSE(Has(u"Overlay Mixer")) << "clearing the graph takes it away";
}

TEST_F(OverlayBuild, AControlWhoseRendererCouldNotBeMadeGetsNoOverlay) {
    // Deactivating and activating again makes the control ask for its renderer anew, this time
    // while the override below refuses to make one. The inner block ends the override straight
    // after activation.
    graph->SetActive(false);
    {
        ClassOverride broken(CLSID_VideoRenderer, [](REFIID, void** ppv) {
            *ppv = nullptr;
            return E_OUTOFMEMORY;
        });
        graph->SetActive(true);
    }
    // SetUp fetched `g` before the deactivation, so it is asked for again and Count looks at the
    // graph now in use.
    graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
    EXPECT_EQ(window->GetFilter(), nullptr);
    window->ControlEvent(ceFileRendered, 0);
    EXPECT_FALSE(window->OverlayActive());
    // As in the test above, a build without a renderer adds its mixer and leaves it there.
    EXPECT_EQ(Count("Overlay Mixer"), 1);
}

TEST_F(OverlayBuild, AMixerThatCannotBeMadeChangesNothing) {
    RenderQuietly("video.mp4");
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());
    // Installed after the file is rendered, so only the build meets the failing factory. Its
    // E_OUTOFMEMORY must come back from UpdateGraph unchanged.
    ClassOverride broken(CLSID_OverlayMixer, [](REFIID, void** ppv) {
        *ppv = nullptr;
        return E_OUTOFMEMORY;
    });
    EXPECT_EQ(window->UpdateGraph(), E_OUTOFMEMORY);
    EXPECT_EQ(FilterNames(g.Get()), names);
    EXPECT_EQ(Wiring(g.Get()), wiring);
}

TEST_F(OverlayBuild, AMixerTheGraphWillNotTakeFailsWithItsCodeAndChangesNothing) {
    RenderQuietly("video.mp4");
    Lines names = FilterNames(g.Get());
    Lines wiring = Wiring(g.Get());
    // The mixer can be created here and fails only on joining the graph. Its code, E_UNEXPECTED,
    // differs from E_FAIL and E_OUTOFMEMORY, which the other failures return, so the source of the
    // result is plain.
    ClassOverride unjoinable(CLSID_OverlayMixer, [](REFIID riid, void** ppv) {
        return MakeFilter<UnjoinableMixer>()->QueryInterface(riid, ppv);
    });
    EXPECT_EQ(window->UpdateGraph(), UnjoinableMixer::kRefusal);
    EXPECT_EQ(FilterNames(g.Get()), names);
    EXPECT_EQ(Wiring(g.Get()), wiring);
    EXPECT_EQ(window->OverlayCallback(), nullptr);
}

TEST_F(OverlayBuild, AFailingConnectIsRolledBack) {
    struct Case {
        const char* what;
        PIN_DIRECTION refused;
    };
    for (const Case c : {Case{"decoder to mixer", PINDIR_INPUT}, Case{"mixer to renderer", PINDIR_OUTPUT}}) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's filters, so each case starts from one freshly rendered file;
        // the first time round there is nothing to drop.
        graph->ClearGraph();
        RenderQuietly("video.mp4");
        Lines names = FilterNames(g.Get());
        Lines wiring = Wiring(g.Get());
        // The direction is captured by value, and the override ends with the iteration, so the
        // second case gets its own factory and the next file is rendered without one.
        ClassOverride refusing(CLSID_OverlayMixer, [refused = c.refused](REFIID riid, void** ppv) {
            return MakeFilter<RefusingMixer>(refused)->QueryInterface(riid, ppv);
        });
        // The test requires a failure but not a particular code; the value is printed in hex if
        // the check does not hold.
        HRESULT hr = window->UpdateGraph();
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_EQ(FilterNames(g.Get()), names) << "the mixer is removed again";
        EXPECT_EQ(Wiring(g.Get()), wiring) << "the decoder feeds the renderer as before";
        EXPECT_EQ(window->OverlayCallback(), nullptr);
    }
}

}  // namespace
}  // namespace vantaro::test
