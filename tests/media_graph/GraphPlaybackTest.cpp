// TFilterGraph with real media: play/pause/stop results, clearing, the two ways
// of rendering, the sound settings sent to the graph, duration, and events from a
// real playback reaching the listeners and OnDSEvent.
#include "TestComponents.h"
#include "tests/support/SlowOpenSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

std::u16string Fixture(const char* name) {
    return Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/" + name).value();
}

// SetUp only prepares the two components; each test attaches the ones it needs, as a filter, a
// listener or both, and then activates the graph. What is not attached leaves no lines in the log.
class GraphPlayback : public ::testing::Test {
protected:
    Log log = std::make_shared<Lines>();
    Recorder sound{"Sound", log};  // contributes the real audio renderer
    Recorder probe{"Probe", log};  // contributes a probe recording sound settings
    // Points at the filter made by the latest foAdding, so it is null until a graph with the probe
    // attached is activated.
    ComPtr<ProbeFilter> probeFilter;
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);  // goes first

    void SetUp() override {
        sound.MakeFilter = [] {
            ComPtr<IBaseFilter> f;
            CoCreateInstanceAs(CLSID_AudioRenderer, f.Put());
            return f;
        };
        probe.MakeFilter = [this] {
            // The label equals the recorder's name, so the prefix "Probe:" selects both the calls
            // to the component and the settings sent to its filter, in their true order.
            probeFilter = MakeFilter<ProbeFilter>("Probe", log);
            return ComPtr<IBaseFilter>(probeFilter.Get());
        };
    }
    void TearDown() override {
        if (graph) {
            // Clearing comes first because it works on an active graph only; on an inactive one
            // both calls do nothing.
            graph->ClearGraph();
            graph->SetActive(false);
        }
    }
    Lines Take() { return std::exchange(*log, {}); }
    // Only the entries of one component, or settings sent to the probe.
    static Lines Only(const Lines& all, const std::string& prefix) {
        Lines out;
        for (auto& l : all)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Runs the message loop on the calling thread until done() holds or the limit passes. done()
    // is called again for the result, so a condition met at the last moment still counts, and it
    // must not have side effects.
    template <class Pred>
    bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(GraphPlayback, ClearGraphLeavesExactlyTheComponentsFiltersDisconnected) {
    graph->InsertFilter(&sound);
    graph->InsertEventNotifier(&sound);
    graph->SetActive(true);
    ASSERT_EQ(graph->RenderFile(Fixture("av.mp4")), S_OK);
    ComPtr<IFilterGraph> g;
    graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
    EXPECT_GT(TFilterList(g.Get()).Count(), 2);
    // The pin list is a snapshot: it shows the connections as they were when it was built, hence
    // the Update() after ClearGraph.
    TPinList rendererPins(sound.Filter.Get());
    ASSERT_TRUE(rendererPins.Connected(0)) << "rendering reuses the component's renderer";
    EXPECT_TRUE(graph->Play());
    Take();

    graph->ClearGraph();
    // The graph is stopped first, which listeners hear as ceStop, and then each component is asked
    // for its filter so that it can be spared. No foRemoving is sent, because the filter stays.
    EXPECT_EQ(Take(), (Lines{"Sound:ceStop", "Sound:GetFilter"}));
    TFilterList left(g.Get());
    ASSERT_EQ(left.Count(), 1);
    EXPECT_EQ(left[0], sound.Filter.Get());
    rendererPins.Update();
    EXPECT_FALSE(rendererPins.Connected(0));
    EXPECT_EQ(graph->GetState(), gsStopped);
}

TEST_F(GraphPlayback, PlayPauseStopResults) {
    graph->InsertFilter(&probe);
    graph->InsertEventNotifier(&probe);
    graph->SetActive(true);
    Take();
    EXPECT_TRUE(graph->Pause());
    EXPECT_EQ(graph->GetState(), gsPaused);
    EXPECT_TRUE(graph->Play());
    EXPECT_EQ(graph->GetState(), gsPlaying);
    EXPECT_TRUE(graph->Stop());
    EXPECT_EQ(graph->GetState(), gsStopped);
    EXPECT_EQ(Only(Take(), "Probe:ce"), (Lines{"Probe:cePause", "Probe:cePlay", "Probe:ceStop"}));

    // A filter that has not finished pre-rolling: the graph answers S_FALSE.
    probeFilter->Hold(true);
    // False does not mean the request was lost: the graph is on its way to paused, and cePause is
    // still sent, as the list at the end of this test shows.
    EXPECT_FALSE(graph->Pause());
    EXPECT_EQ(graph->GetState(), gsPaused) << "the target state while the change is under way";
    EXPECT_TRUE(graph->Play());
    probeFilter->Hold(false);
    EXPECT_TRUE(graph->Stop());

    graph->SetState(gsPlaying);
    // gsUninitialized is not a state that can be asked for, so the call is ignored and the graph
    // goes on playing.
    graph->SetState(gsUninitialized);
    EXPECT_EQ(graph->GetState(), gsPlaying);
    graph->SetState(gsStopped);
    // The three lines come from the held Pause, Play and Stop above; the SetState calls add none.
    EXPECT_EQ(Only(Take(), "Probe:ce"), (Lines{"Probe:cePause", "Probe:cePlay", "Probe:ceStop"}))
        << "SetState notifies nobody";
}

TEST_F(GraphPlayback, RenderFileReappliesSettingsBeforeRenderedAndRenderFileExAfter) {
    graph->InsertFilter(&sound);
    graph->InsertFilter(&probe);
    graph->InsertEventNotifier(&probe);
    graph->SetActive(true);
    // The linear scale is in force without being set, so 5000 goes out as -752.
    graph->SetVolume(5000);
    graph->SetBalance(-1);
    graph->SetRate(2.0);
    Take();

    ASSERT_EQ(graph->RenderFile(Fixture("audio.wav")), S_OK);
    // The graph resends volume and balance before ceFileRendered, so a listener acting on that
    // event finds them already applied.
    EXPECT_EQ(Only(Take(), "Probe:"), (Lines{"Probe:ceFileRendering", "Probe:Volume=-752", "Probe:Balance=753",
                                             "Probe:ceFileRendered"}));
    ComPtr<IMediaSeeking> seeking;
    graph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
    double rate = 0;
    seeking->GetRate(&rate);
    // The rate was set before any file was rendered, so the graph must have kept it and applied it
    // to the new file.
    EXPECT_EQ(rate, 2.0);

    // Takes the first file's filters out, so the second rendering again starts with the
    // components' filters alone.
    graph->ClearGraph();
    Take();
    graph->RenderFileEx(Fixture("audio.wav"));
    // Here the settings follow ceFileRendered, so a listener that changes the sound in that event
    // does so before they are sent.
    EXPECT_EQ(Only(Take(), "Probe:"), (Lines{"Probe:ceFileRendering", "Probe:ceFileRendered", "Probe:Volume=-752",
                                             "Probe:Balance=753"}));
    TPinList rendererPins(sound.Filter.Get());
    EXPECT_TRUE(rendererPins.Connected(0)) << "rendered into the renderer already in the graph";
}

TEST_F(GraphPlayback, RenderingFailureRaisesAfterRenderingWasAnnounced) {
    graph->InsertEventNotifier(&probe);
    graph->SetActive(true);
    Take();
    try {
        graph->RenderFile(Fixture("random.mp4"));
        FAIL() << "no exception";
    } catch (const EDirectShowException& e) {
        // Failure codes have the top bit set and are negative as a signed HRESULT.
        EXPECT_LT(e.ErrorCode, 0);
        EXPECT_NE(e.Message().find("($"), std::string::npos);
    }
    // Listeners get no closing event for a failed rendering: one that reacts to ceFileRendering
    // cannot count on ceFileRendered to undo it.
    EXPECT_EQ(Take(), (Lines{"Probe:ceFileRendering"}));
}

// The graph is closed from the event loop while RenderFile waits for a slow
// file: the opening is called off and RenderFile raises the aborted result.
TEST_F(GraphPlayback, ClosingTheGraphWhileAFileOpensCallsTheOpeningOff) {
    SlowSourceRegistration slow(30);
    GuiTicker ticker;
    graph->SetActive(true);
    // The lambda runs from the event loop while RenderFile is still waiting on this same thread,
    // so SetActive(false) is entered in the middle of that call.
    ticker.AtNextTick([this] { graph->SetActive(false); });
    try {
        graph->RenderFile(Fixture("av.mp4"));
        FAIL() << "no exception";
    } catch (const EDirectShowException& e) {
        EXPECT_EQ(e.ErrorCode, E_ABORT);
    }
    EXPECT_FALSE(graph->Active());
}

// One row: the scale and the values passed to the setters, what the getters must then return, and
// what must reach the probe filter.
struct SoundCase {
    bool linear;
    int volume, balance;  // set
    int storedVolume, storedBalance;
    int sentVolume, sentBalance;
};

class SoundSettings : public GraphPlayback, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSettings, AreClampedStoredAndConverted) {
    const SoundCase& c = GetParam();
    graph->InsertFilter(&probe);
    graph->SetActive(true);
    // Called ahead of Take, because a change of scale sends both values itself and would add lines
    // to the comparison.
    graph->SetLinearVolume(c.linear);
    Take();
    graph->SetVolume(c.volume);
    graph->SetBalance(c.balance);
    EXPECT_EQ(graph->Volume(), c.storedVolume);
    EXPECT_EQ(graph->Balance(), c.storedBalance);
    // The exact list also shows that setting the volume sends no balance and setting the balance
    // sends no volume.
    EXPECT_EQ(Only(Take(), "Probe:"), (Lines{"Probe:Volume=" + std::to_string(c.sentVolume),
                                             "Probe:Balance=" + std::to_string(c.sentBalance)}));
}

// Values are clamped first, volume to 0..10000 and balance to -10000..10000, then converted. Scale
// off: 10000 is subtracted from the volume, so 5000 gives -5000, and balance goes out as it is.
// Scale on: 5000 gives -752 and 1000 gives -2499, close to 2500 * log10(v / 10000), and the ends
// of the balance range change sign, so -20000 is stored as -10000 and sent as 10000.
INSTANTIATE_TEST_SUITE_P(Table, SoundSettings,
                         ::testing::Values(SoundCase{true, 5000, 0, 5000, 0, -752, 0},
                                           SoundCase{false, 5000, 0, 5000, 0, -5000, 0},
                                           SoundCase{true, 20000, -20000, 10000, -10000, 0, 10000},
                                           SoundCase{false, -5, -20000, 0, -10000, -10000, -10000},
                                           SoundCase{true, 1000, 10000, 1000, 10000, -2499, -10000}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(GraphPlayback, SwitchingTheScaleResendsBothValuesOnce) {
    graph->InsertFilter(&probe);
    graph->SetActive(true);
    graph->SetVolume(1000);
    graph->SetBalance(0);
    Take();
    graph->SetLinearVolume(false);
    // 1000 - 10000 = -9000. The stored volume is untouched; only its conversion changes.
    EXPECT_EQ(Only(Take(), "Probe:"), (Lines{"Probe:Volume=-9000", "Probe:Balance=0"}));
    graph->SetLinearVolume(false);
    // Setting the same scale again is no change, so nothing is sent.
    EXPECT_TRUE(Take().empty());
}

TEST_F(GraphPlayback, DurationAndSeekingCapabilities) {
    graph->SetActive(true);
    EXPECT_EQ(graph->GetDuration(), 0) << "nothing rendered";
    graph->RenderFile(Fixture("av.mp4"));
    EXPECT_NEAR(graph->GetDuration(), 3000, 100);
    TSeekingCaps caps = graph->GetSeekCaps();
    EXPECT_TRUE(caps.Contains(TSeekingCap::CanSeekAbsolute));
    EXPECT_TRUE(caps.Contains(TSeekingCap::CanGetDuration));
    EXPECT_FALSE(caps.Contains(TSeekingCap::Source));
}

TEST_F(GraphPlayback, EventsOfARealPlaybackReachListenersThenOnDSEvent) {
    // Off unless asked for, since playback events would otherwise turn up in the exact lists of
    // the other tests.
    probe.LogGraphEvents = true;
    graph->InsertEventNotifier(&probe);
    graph->SetOnDSEvent([this](TComponent* sender, LONG code, LONG_PTR p1, LONG_PTR) {
        EXPECT_EQ(sender, graph.get());
        log->push_back("OnDSEvent=" + std::to_string(code) + "/" + std::to_string(p1));
    });
    graph->SetActive(true);
    graph->SetRate(4.0);
    graph->RenderFile(Fixture("audio.wav"));
    Take();
    ASSERT_TRUE(graph->Play());
    // The recorder and the handler end their lines alike, as "=code/param1", so one suffix serves
    // both; a first parameter of 0 is S_OK, a playback that ended normally.
    std::string complete = "=" + std::to_string(EC_COMPLETE) + "/0";
    ASSERT_TRUE(PumpUntil([&] {
        return std::find(log->begin(), log->end(), "OnDSEvent" + complete) != log->end();
    })) << "EC_COMPLETE did not arrive";
    auto at = std::find(log->begin(), log->end(), "Probe:event" + complete);
    ASSERT_NE(at, log->end());
    // The next line, not just a later one: each event goes to the listeners and to OnDSEvent
    // before the following event is taken up.
    EXPECT_EQ(*std::next(at), "OnDSEvent" + complete) << "the listener hears each event first";
}

TEST_F(GraphPlayback, AHandlerThatRaisesIsReportedAndEventsKeepFlowing) {
    std::vector<std::string> reported;
    // Application is shared by the whole process while the lambda refers to a local vector, so the
    // handler is removed again below before the test ends.
    Application->SetOnException([&](TObject*, const Exception& e) { reported.push_back(e.Message()); });
    int seen = 0;
    graph->SetOnDSEvent([&](TComponent*, LONG, LONG_PTR, LONG_PTR) {
        ++seen;
        throw Exception("handler failed");
    });
    graph->SetActive(true);
    ComPtr<IMediaEventSink> sink;
    graph->QueryInterface(IMediaEventSink::iid, sink.PutVoid());
    ASSERT_TRUE(sink);
    // Codes from EC_USER upwards are left to applications, so the graph gives these no meaning of
    // its own.
    sink->Notify(EC_USER + 1, 0, 0);
    sink->Notify(EC_USER + 2, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return seen == 2; }, std::chrono::seconds(3)));
    Application->SetOnException({});
    // Two reports for two events: the first exception neither escapes from the message loop nor
    // stops the second event.
    EXPECT_EQ(reported, (Lines{"handler failed", "handler failed"}));
}

TEST_F(GraphPlayback, AHandlerThatDeactivatesTheGraphEndsTheDrain) {
    int seen = 0;
    graph->SetOnDSEvent([&](TComponent*, LONG, LONG_PTR, LONG_PTR) {
        ++seen;
        graph->SetActive(false);
    });
    graph->SetActive(true);
    ComPtr<IMediaEventSink> sink;
    graph->QueryInterface(IMediaEventSink::iid, sink.PutVoid());
    // Both events are queued before the loop runs, so the second is already waiting when the
    // handler closes the graph.
    sink->Notify(EC_USER + 1, 0, 0);
    sink->Notify(EC_USER + 2, 0, 0);
    PumpUntil([&] { return seen > 0; }, std::chrono::seconds(3));
    // Gives the second event one more chance to arrive, which would raise seen to 2.
    ProcessMessages();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(graph->Active());
}

}  // namespace
}  // namespace vantaro::test
