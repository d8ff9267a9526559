// Running a graph: order of state changes, pre-roll and intermediate states,
// EC_PAUSED, the clock and EC_CLOCK_CHANGED, completion.
#include "GraphTestFilters.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/MediaClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantaro::test {
namespace {

// One source with a single kTypeA output is joined straight to one renderer with a single kTypeA
// input. Both write to the same journal, so the calls made on two separate filters can be compared
// as one ordered list. Only the renderer offers a clock.
class GraphStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        control = graph.As<IMediaControl>();
        events = graph.As<IMediaEventEx>();
        src = MakeTestFilter({"Source", GUID_NULL, 0, GUID_NULL, 1, kTypeA, false, journal});
        ren = MakeTestFilter({"Renderer", GUID_NULL, 1, kTypeA, 0, GUID_NULL, true, journal});
        // Added source first: the order of state changes must not follow the order of adding.
        graph->AddFilter(src.Get(), u"Source");
        graph->AddFilter(ren.Get(), u"Renderer");
        ASSERT_EQ(graph->ConnectDirect(src->Out(), ren->In(), nullptr), S_OK);
    }
    void TearDown() override { control->Stop(); }

    // The timeout of 0 takes what is already queued and returns at the first empty read. Calling
    // it before a step throws away older events, so a later check sees only what that step raised.
    std::vector<LONG> Drain() {
        std::vector<LONG> codes;
        LONG code;
        LONG_PTR p1, p2;
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            codes.push_back(code);
            // Event parameters can own strings or references, so each event taken from the queue
            // has to be freed.
            events->FreeEventParams(code, p1, p2);
        }
        return codes;
    }
    static bool Has(const std::vector<LONG>& codes, LONG code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    ComPtr<IFilterGraph2> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEventEx> events;
    ComPtr<TestFilter> src, ren;
};

TEST_F(GraphStateTest, StateChangesReachRenderersFirst) {
    EXPECT_EQ(control->Pause(), S_OK);
    EXPECT_EQ(control->Run(), S_OK);
    EXPECT_EQ(control->Stop(), S_OK);
    // Three graph calls make six lines, the renderer first in each pair. A downstream filter must
    // be ready before samples are sent to it, and must let go of samples before the filter feeding
    // it stops.
    EXPECT_EQ(journal->Lines(), (std::vector<std::string>{"Renderer:Pause", "Source:Pause", "Renderer:Run",
                                                          "Source:Run", "Renderer:Stop", "Source:Stop"}));
    // -1 is no valid state, so a GetState that leaves it unwritten fails the comparison below.
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
}

TEST_F(GraphStateTest, RunFromStoppedPausesFirstAndReportsRunning) {
    EXPECT_EQ(control->Run(), S_OK);
    EXPECT_EQ(journal->Lines(),
              (std::vector<std::string>{"Renderer:Pause", "Source:Pause", "Renderer:Run", "Source:Run"}));
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(100, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    // All filters must get the same start time, since each one places its stream times on the
    // clock relative to it.
    EXPECT_EQ(src->RunStart(), ren->RunStart());
    EXPECT_EQ(control->Run(), S_OK);  // already running: nothing more
    EXPECT_EQ(journal->Lines().size(), 4u);
}

TEST_F(GraphStateTest, PauseThatIsStillPrerollingReportsTheTargetMeanwhile) {
    // Held before the pause: once the renderer's state is paused, IsIntermediate answers true and
    // the graph cannot count the pause as done.
    ren->Hold(true);
    Drain();
    EXPECT_EQ(control->Pause(), S_FALSE);
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);
    // This also empties the queue, so the first event read after the release must be EC_PAUSED
    // itself.
    EXPECT_FALSE(Has(Drain(), EC_PAUSED));

    ren->Hold(false);
    // Hold(false) signals the state change; GetState may wait up to 2000 ms for the graph to
    // settle.
    EXPECT_EQ(control->GetState(2000, &state), S_OK);
    LONG code = 0;
    LONG_PTR p1, p2;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 2000), S_OK);
    EXPECT_EQ(code, EC_PAUSED);
    // The first parameter of EC_PAUSED carries the result of the pause.
    EXPECT_EQ(p1, S_OK);
}

// Run from stopped does not wait on the caller's thread for a renderer that is
// still pre-rolling: it answers S_FALSE with the target state, and the graph
// starts running by itself once the renderer is ready. Pausing before that
// keeps the filters where they were.
TEST_F(GraphStateTest, RunWhilePrerollingCompletesAsynchronously) {
    ren->Hold(true);
    EXPECT_EQ(control->Run(), S_FALSE);
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Running);
    // Only the pause has reached the filters, although the graph already names running as its
    // target.
    EXPECT_EQ(journal->Lines(), (std::vector<std::string>{"Renderer:Pause", "Source:Pause"}));

    ren->Hold(false);
    // Polls for at most 200 x 10 ms = 2 s and leaves early at the fourth line, two pauses plus two
    // runs.
    for (int i = 0; i < 200 && journal->Lines().size() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(journal->Lines(),
              (std::vector<std::string>{"Renderer:Pause", "Source:Pause", "Renderer:Run", "Source:Run"}));
    EXPECT_EQ(control->GetState(100, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    EXPECT_EQ(control->Stop(), S_OK);

    // Paused again before the renderer was ready: the run never starts.
    journal->Clear();
    ren->Hold(true);
    EXPECT_EQ(control->Run(), S_FALSE);
    Drain();
    // Still S_FALSE, because the renderer is held; what changes is the target, from running to
    // paused.
    EXPECT_EQ(control->Pause(), S_FALSE);
    EXPECT_EQ(control->GetState(0, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);
    ren->Hold(false);
    LONG code = 0;
    LONG_PTR p1, p2;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 2000), S_OK);
    EXPECT_EQ(code, EC_PAUSED);
    // Two lines show both things: the second Pause did not call the already paused filters again,
    // and the pending run was dropped.
    EXPECT_EQ(journal->Lines(), (std::vector<std::string>{"Renderer:Pause", "Source:Pause"}));
}

TEST_F(GraphStateTest, CompletePauseRaisesPausedAtOnce) {
    // Nothing is held here, so the event must already be queued when Pause returns; the Drain
    // below does not wait for it.
    Drain();
    EXPECT_EQ(control->Pause(), S_OK);
    EXPECT_TRUE(Has(Drain(), EC_PAUSED));
}

TEST_F(GraphStateTest, RendererClockIsChosenAndNullMeansNoClock) {
    auto filter = graph.As<IMediaFilter>();
    Drain();
    // Leaving the stopped state is what makes the graph pick a clock, as none was set by hand.
    control->Pause();
    ComPtr<IReferenceClock> clock;
    ASSERT_EQ(filter->GetSyncSource(clock.Put()), S_OK);
    ComPtr<IReferenceClock> renClock;
    ren->QueryInterface(IReferenceClock::iid, renClock.PutVoid());
    EXPECT_EQ(clock.Get(), renClock.Get());
    EXPECT_TRUE(Has(Drain(), EC_CLOCK_CHANGED));

    // The clock can only be changed while stopped, since running filters time their samples
    // against it.
    EXPECT_EQ(filter->SetSyncSource(nullptr), VFW_E_NOT_STOPPED);
    control->Stop();
    EXPECT_EQ(filter->SetSyncSource(nullptr), S_OK);
    // Having no clock is a valid answer: S_OK with an empty pointer.
    EXPECT_EQ(filter->GetSyncSource(clock.Put()), S_OK);
    EXPECT_FALSE(clock);
    EXPECT_TRUE(Has(Drain(), EC_CLOCK_CHANGED));
    // A clock set to null on purpose differs from one never chosen: Run must not pick the
    // renderer's clock again.
    control->Run();  // stays without a clock
    filter->GetSyncSource(clock.Put());
    EXPECT_FALSE(clock);
    control->Stop();

    // A graph whose renderer offers no clock runs on the system clock.
    graph->RemoveFilter(ren.Get());
    auto plain = MakeTestFilter({"Plain", GUID_NULL, 1, kTypeA});
    graph->AddFilter(plain.Get(), u"Plain");
    // Ends the deliberate no-clock setting and chooses afresh. Plain has its clock flag off, so
    // the choice falls back to the system clock.
    graph->SetDefaultSyncSource();
    filter->GetSyncSource(clock.Put());
    EXPECT_TRUE(clock);
}

TEST_F(GraphStateTest, CompleteWhenEveryRendererFinished) {
    ASSERT_EQ(control->Run(), S_OK);
    Drain();
    // The cast to IBaseFilter comes first because TestFilter has several bases with different
    // addresses, and an integer parameter cannot be adjusted by the receiver.
    ren->Report(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(ren.Get())));
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(1000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // The only renderer has finished, so exactly one completion is passed on, and
    // WaitForCompletion has left it in the queue.
    EXPECT_EQ(Drain(), std::vector<LONG>{EC_COMPLETE});
}

TEST_F(GraphStateTest, BuildingNeedsAStoppedGraph) {
    control->Pause();
    auto other = MakeTestFilter({"Other", GUID_NULL, 1, kTypeA});
    graph->AddFilter(other.Get(), u"Other");
    EXPECT_EQ(graph->Render(src->Out()), VFW_E_NOT_STOPPED);
    // The source pin is already connected to the renderer, yet the expected error is about the
    // state, which therefore has to be checked first.
    EXPECT_EQ(graph->ConnectDirect(src->Out(), other->In(), nullptr), VFW_E_NOT_STOPPED);
    // Removing a connected filter while paused stops the graph first.
    EXPECT_EQ(graph->RemoveFilter(ren.Get()), S_OK);
    OAFilterState state = -1;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
}

}  // namespace
}  // namespace vantaro::test
