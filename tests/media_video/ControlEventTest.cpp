// What the control does when the graph plays, pauses and stops, and on the graph's
// own events: the overlay is built once per renderer, marked visible with the key
// painted after listeners hear of it, and hidden with the background painted
// before they do. Also the overlay callback's reports and its unregistering.
#include "VideoWindowGraph.h"

#include "media/OverlayCallback.h"
#include "platform/dshow/interfaces/EventCodes.h"

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

class ControlEvents : public VideoWindowGraph {
protected:
    Lines log;

    void SetUp() override {
        VideoWindowGraph::SetUp();
        window->SetOnOverlayVisible(
            [this](TObject* Sender, bool Visible) {
                EXPECT_EQ(Sender, static_cast<TObject*>(window));
                log.push_back(Visible ? "visible" : "hidden");
            });
        window->SetOnPaint([this](TObject*) { log.push_back("paint"); });
    }
    // Reports and repaints already posted are handled, then the log starts afresh.
    void Quiet() {
        for (int i = 0; i < 20; ++i) ProcessMessages();
        log.clear();
    }
    Lines Take() { return std::exchange(log, {}); }
};

TEST_F(ControlEvents, PlayPauseAndStopShowAndHideTheOverlayOnce) {
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    ASSERT_TRUE(window->OverlayActive());
    Quiet();

    ASSERT_TRUE(graph->Play());
    EXPECT_EQ(Take(), (Lines{"visible", "paint"})) << "listeners first, then the key is painted";
    EXPECT_TRUE(window->OverlayVisible());

    window->ControlEvent(cePlay, 0);
    EXPECT_EQ(Take(), Lines{}) << "playing again changes nothing";
    graph->Pause();  // told before the state changes, whether or not it settles at once
    EXPECT_EQ(Take(), Lines{}) << "pausing after play leaves the overlay showing";
    EXPECT_TRUE(window->OverlayVisible());

    graph->Stop();
    EXPECT_EQ(Take(), (Lines{"paint", "hidden"})) << "the background is painted before listeners hear";
    EXPECT_FALSE(window->OverlayVisible());
    window->ControlEvent(ceStop, 0);
    EXPECT_EQ(Take(), Lines{}) << "stopping with the overlay hidden raises nothing";

    graph->Pause();
    EXPECT_EQ(Take(), (Lines{"visible", "paint"})) << "pausing from stopped shows it again";
}

TEST_F(ControlEvents, TheFirstPlayAfterTheRendererWasAddedBuildsTheOverlay) {
    RenderQuietly("video.mp4");
    EXPECT_FALSE(window->GraphUpdated());
    window->ControlEvent(cePlay, 0);
    EXPECT_TRUE(window->GraphUpdated());
    EXPECT_TRUE(window->OverlayActive());
    EXPECT_TRUE(window->OverlayVisible());

    // Only ceFileRendered builds again while the build counts as done.
    graph->ClearGraph();
    RenderQuietly("video.mp4");
    window->ControlEvent(ceStop, 0);
    window->ControlEvent(cePause, 0);
    EXPECT_FALSE(Has(u"Overlay Mixer"));
    window->ControlEvent(ceFileRendered, 0);
    EXPECT_TRUE(Has(u"Overlay Mixer"));
    EXPECT_TRUE(window->OverlayActive());
}

TEST_F(ControlEvents, WithoutAnOverlayNothingIsShown) {
    ASSERT_EQ(graph->RenderFile(Fixture("audio.wav")), S_OK);
    ASSERT_FALSE(window->OverlayActive());
    Quiet();
    window->ControlEvent(cePlay, 0);
    window->ControlEvent(ceStop, 0);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FALSE(window->OverlayVisible());

    window->GraphEvent(EC_CLOCK_CHANGED, 0, 0);
    EXPECT_EQ(Take(), Lines{}) << "no overlay, no repaint on a new clock";
}

TEST_F(ControlEvents, ANewClockRepaintsTheOverlayAndKeepsTheSettings) {
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    window->SetZoom(20);
    window->SetAspectMode(rmCrop);
    Quiet();
    window->GraphEvent(EC_CLOCK_CHANGED, 0, 0);
    Lines painted = Take();
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted, Lines(painted.size(), "paint"));
    EXPECT_EQ(window->DigitalZoom(), 20);
    EXPECT_EQ(window->AspectRatio(), rmCrop);
    window->GraphEvent(EC_COMPLETE, 0, 0);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(ControlEvents, TheMixerReportsReachTheControlUntilItIsRemoved) {
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    ASSERT_NE(window->OverlayCallback(), nullptr);
    Quiet();
    ComPtr<IMixerPinConfig> config;
    ASSERT_EQ(PinNamed(FilterNamed(g.Get(), u"Overlay Mixer").Get(), u"Input0").As(&config), S_OK);

    // A new key is stored and announced, not painted.
    int changes = 0;
    window->SetOnColorKeyChanged([&](TObject*) { ++changes; });
    COLORKEY key{CK_RGB, 0, 0x00050607, 0x00050607};
    ASSERT_EQ(config->SetColorKey(&key), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return changes == 1; }));
    EXPECT_EQ(window->ColorKey(), 0x00050607u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "paint"), 0);

    // Once the renderer leaves the graph the mixer reports to nobody: it outlives
    // the control here and must not reach it.
    graph->SetActive(false);
    EXPECT_EQ(window->OverlayCallback(), nullptr);
    delete window;
    window = nullptr;
    key = COLORKEY{CK_RGB, 0, 0x00010203, 0x00010203};
    EXPECT_EQ(config->SetColorKey(&key), S_OK);
    for (int i = 0; i < 20; ++i) ProcessMessages();
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlEvents, AControlFreedWhileItsMixerLivesIsNotReportedTo) {
    ASSERT_EQ(graph->RenderFile(Fixture("video.mp4")), S_OK);
    ComPtr<IBaseFilter> mixer = FilterNamed(g.Get(), u"Overlay Mixer");
    ComPtr<IMixerPinConfig> config;
    ASSERT_EQ(PinNamed(mixer.Get(), u"Input0").As(&config), S_OK);
    delete window;  // detaches itself while the graph is active
    window = nullptr;
    COLORKEY key{CK_RGB, 0, 0x00010203, 0x00010203};
    EXPECT_EQ(config->SetColorKey(&key), S_OK);
    for (int i = 0; i < 20; ++i) ProcessMessages();
}

}  // namespace
}  // namespace vantaro::test
