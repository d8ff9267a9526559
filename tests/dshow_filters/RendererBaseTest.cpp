// The renderer protocol carried by RendererBase, on a renderer made here that only
// records what it is handed. Samples go straight into its input pin from the test,
// on a reference clock the test moves by hand.
#include "TestGraph.h"

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/RendererBase.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// Takes RendererBase through pause, run, flush, stop and end of stream, and checks whether samples
// are pre-rolled, rendered, held or dropped. The fixture connects a stub Upstream to a Recorder
// and delivers each sample or end of stream from a separate thread, whose future shows whether the
// call is still blocked. The Recorder logs under a mutex and hands out copies. A sample is due at
// the start time given to Run plus its own start, so tests store a new clock value to make it due.
// Times are in 100 ns units, kMs of them to a millisecond.
constexpr REFERENCE_TIME kMs = 10000;
constexpr CLSID kRecorderClsid = MakeGuid("{5B0C4E7A-2F1D-4C39-9A61-7E2B8D40C1A3}");
constexpr CLSID kUpstreamClsid = MakeGuid("{5B0C4E7B-2F1D-4C39-9A61-7E2B8D40C1A3}");

// The time is atomic because the test changes it while streaming threads read it. Storing a new
// value signals nobody, so a waiting renderer notices only by reading the clock again.
class HandClock : public ComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override {
        *time = now.load();
        return S_OK;
    }
    std::atomic<REFERENCE_TIME> now{0};
};

// Records each sample it pre-rolls and renders by its start time, with the clock's
// time at rendering.
class Recorder : public RendererBase {
public:
    struct Rendered {
        REFERENCE_TIME start;
        REFERENCE_TIME clockAt;
        bool prerolled;
    };

    explicit Recorder(HandClock* clock) : RendererBase(kRecorderClsid, u"In"), clock_(clock) {}

    InputPinBase* Input() const { return RenderedInput(); }
    // Returns a copy made under the lock, so the caller can compare it while streaming threads go
    // on recording.
    std::vector<REFERENCE_TIME> Prerolls() const {
        std::lock_guard lock(mutex_);
        return prerolls_;
    }
    std::vector<Rendered> Renders() const {
        std::lock_guard lock(mutex_);
        return renders_;
    }
    // False after 10 s without enough pre-rolls. The count covers the recorder's whole life:
    // neither a flush nor a stop clears the list.
    bool WaitForPrerolls(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return prerolls_.size() >= count; });
    }
    bool WaitForRenders(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return renders_.size() >= count; });
    }

    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return S_OK; }

protected:
    void Preroll(const SamplePtr& sample) override {
        std::lock_guard lock(mutex_);
        prerolls_.push_back(sample->Start());
        changed_.notify_all();
    }
    HRESULT Render(InputPinBase*, const SamplePtr& sample, bool prerolled) override {
        std::lock_guard lock(mutex_);
        renders_.push_back({sample->Start(), clock_->now.load(), prerolled});
        changed_.notify_all();
        return S_OK;
    }

private:
    // Not owned. The fixture declares its clock before the renderer, so the clock is released
    // after it.
    HandClock* clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<REFERENCE_TIME> prerolls_;
    std::vector<Rendered> renders_;
};

// Only there to connect to: the recorder's input counts as connected.
class Upstream : public FilterBase {
public:
    Upstream() : FilterBase(kUpstreamClsid) {
        auto out = std::make_unique<OutputPinBase>(this, u"Out", 4);
        // The plain pointer is taken before AddPin receives ownership, since the unique_ptr is
        // empty after the move.
        out_ = out.get();
        AddPin(std::move(out));
    }
    IPin* Out() const { return out_; }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return S_OK; }

private:
    OutputPinBase* out_ = nullptr;
};

// Start is relative to the run, not to the clock: SampleAt(200 * kMs) covers 200 to 240 ms of
// stream time. The 16 bytes of payload are never looked at.
SamplePtr SampleAt(REFERENCE_TIME start, REFERENCE_TIME length = 40 * kMs) {
    auto sample = std::make_shared<MediaSample>(16);
    sample->SetTime(start, start + length);
    return sample;
}

struct RendererBaseTest : testing::Test {
    ComPtr<TestGraph> graph = MakeCom<TestGraph>();
    ComPtr<HandClock> clock = MakeCom<HandClock>();
    ComPtr<Upstream> upstream = MakeFilter<Upstream>();
    ComPtr<Recorder> renderer = MakeFilter<Recorder>(clock.Get());
    std::deque<std::future<HRESULT>> calls;  // stable references while more are added

    void SetUp() override {
        // Joined first, so that completion events reach the graph, where Completions counts them.
        renderer->JoinFilterGraph(graph.Get(), u"recorder");
        AM_MEDIA_TYPE mt{};
        mt.majortype = MEDIATYPE_Video;
        mt.subtype = MEDIASUBTYPE_RGB32;
        mt.formattype = FORMAT_None;
        // The type is given in full, since Upstream adds no type list of its own.
        ASSERT_EQ(S_OK, upstream->Out()->Connect(renderer->Input(), &mt));
        renderer->SetSyncSource(clock.Get());
    }
    void TearDown() override {
        // Stopping comes first because it releases calls still blocked in the renderer; the waits
        // below would otherwise hang.
        renderer->Stop();
        // A future whose result was taken by get is no longer valid and must not be waited on. The
        // others have to finish before the pins are disconnected.
        for (auto& call : calls)
            if (call.valid()) call.wait();
        upstream->Out()->Disconnect();
        renderer->Input()->Disconnect();
        renderer->JoinFilterGraph(nullptr, nullptr);
    }

    // Streaming calls block while the renderer holds or waits: each runs on a thread of its own.
    std::future<HRESULT>& Send(SamplePtr sample) {
        // The async policy forces a real thread; a deferred call would not start until get. The
        // lambda's own copy of the pointer keeps the sample alive meanwhile.
        calls.push_back(std::async(std::launch::async, [this, sample] { return renderer->Input()->Receive(sample); }));
        return calls.back();
    }
    std::future<HRESULT>& SendEndOfStream() {
        calls.push_back(std::async(std::launch::async, [this] { return renderer->Input()->EndOfStream(); }));
        return calls.back();
    }
    // Waits up to 10 s for a pending pause to complete. The result in hr tells a finished pause,
    // S_OK, from one still waiting for data.
    FILTER_STATE Settled(HRESULT* hr) {
        FILTER_STATE state = State_Stopped;
        *hr = renderer->GetState(10000, &state);
        return state;
    }
    // Events pile up over the whole test, so a completion after a flush raises the count to 2.
    int Completions() const {
        int n = 0;
        for (auto& e : graph->Events()) n += e.code == EC_COMPLETE;
        return n;
    }
    // Beginning the flush releases blocked calls and drops what is held; only after its end does
    // the input take samples again.
    void Flush() {
        ASSERT_EQ(S_OK, renderer->Input()->BeginFlush());
        ASSERT_EQ(S_OK, renderer->Input()->EndFlush());
    }
};

TEST_F(RendererBaseTest, PausePrerollsOnTheFirstSampleAndHoldsIt) {
    EXPECT_EQ(S_FALSE, renderer->Pause());
    FILTER_STATE state = State_Stopped;
    // A zero timeout asks for the state without waiting for the pause to complete.
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, renderer->GetState(0, &state));
    EXPECT_EQ(State_Paused, state);

    auto& held = Send(SampleAt(0));
    HRESULT hr = E_FAIL;
    EXPECT_EQ(State_Paused, Settled(&hr));
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(std::vector<REFERENCE_TIME>{0}, renderer->Prerolls());
    // A timeout here means that Receive has not returned, which keeps the sender from delivering
    // more.
    EXPECT_EQ(std::future_status::timeout, held.wait_for(100ms)) << "held while paused";
    EXPECT_TRUE(renderer->Renders().empty());

    // Clock and start time agree, so stream time is 0 and the held sample is due as soon as the
    // run begins.
    clock->now = 5000 * kMs;
    ASSERT_EQ(S_OK, renderer->Run(5000 * kMs));
    EXPECT_EQ(S_OK, held.get());
    auto renders = renderer->Renders();
    ASSERT_EQ(1u, renders.size());
    EXPECT_TRUE(renders[0].prerolled) << "Render is told the pre-roll already showed it";
}

TEST_F(RendererBaseTest, RunningSampleWaitsForItsTimeOnTheClock) {
    clock->now = 1000 * kMs;
    ASSERT_EQ(S_OK, renderer->Run(1000 * kMs));
    auto& first = Send(SampleAt(200 * kMs));
    EXPECT_EQ(std::future_status::timeout, first.wait_for(150ms)) << "stream time 0, due at 200 ms";
    EXPECT_TRUE(renderer->Renders().empty());
    // Stream time becomes 1250 - 1000 = 250 ms, past the 200 ms at which the sample is due.
    clock->now = 1250 * kMs;
    EXPECT_EQ(S_OK, first.get());
    auto renders = renderer->Renders();
    ASSERT_EQ(1u, renders.size());
    EXPECT_GE(renders[0].clockAt, 1200 * kMs);
    EXPECT_FALSE(renders[0].prerolled);
}

TEST_F(RendererBaseTest, FlushAndStopCutAWaitShort) {
    clock->now = 0;
    ASSERT_EQ(S_OK, renderer->Run(0));
    // Due after a minute on a clock that stands still in this test, so only the flush can end the
    // wait.
    auto& flushed = Send(SampleAt(60000 * kMs));
    EXPECT_EQ(std::future_status::timeout, flushed.wait_for(50ms));
    Flush();
    // A flushed sample returns S_FALSE and a stopped one an error, so the sender can tell a seek
    // from the end of streaming.
    EXPECT_EQ(S_FALSE, flushed.get());

    auto& stopped = Send(SampleAt(60000 * kMs));
    EXPECT_EQ(std::future_status::timeout, stopped.wait_for(50ms));
    renderer->Stop();
    EXPECT_EQ(VFW_E_WRONG_STATE, stopped.get());
    EXPECT_TRUE(renderer->Renders().empty());
}

TEST_F(RendererBaseTest, CompletesOnceWhenTheLastSampleIsDueAndAgainAfterAFlush) {
    clock->now = 0;
    ASSERT_EQ(S_OK, renderer->Run(0));
    // Moved to the sample's start before sending, so that get returns without anyone having to
    // advance the clock.
    clock->now = 100 * kMs;
    ASSERT_EQ(S_OK, Send(SampleAt(100 * kMs, 400 * kMs)).get());  // stops at 500 ms

    auto& end = SendEndOfStream();
    EXPECT_EQ(std::future_status::timeout, end.wait_for(150ms)) << "the last sample still plays";
    EXPECT_EQ(0, Completions());
    // 520 ms is past the last sample's stop at 100 + 400 = 500 ms, which releases the waiting end
    // of stream.
    clock->now = 520 * kMs;
    EXPECT_EQ(S_OK, end.get());
    EXPECT_EQ(1, Completions());
    // Called on the test's own thread: a repeated end of stream must return without waiting.
    EXPECT_EQ(S_OK, renderer->Input()->EndOfStream());
    EXPECT_EQ(1, Completions()) << "once a run";
    EXPECT_EQ(S_FALSE, renderer->Input()->Receive(SampleAt(600 * kMs))) << "nothing after the end";

    // A flush (a seek) forgets the end and the last stop time: the new stream ends anew.
    Flush();
    // The clock still reads 520 ms, so a sample covering 0 to 40 ms is already due and neither
    // call has to wait.
    EXPECT_EQ(S_OK, Send(SampleAt(0)).get());
    EXPECT_EQ(S_OK, renderer->Input()->EndOfStream());
    EXPECT_EQ(2, Completions());
}

TEST_F(RendererBaseTest, PausedRendererPrerollsAgainAfterAFlush) {
    // A seek while paused: the picture at the new position must replace the old one.
    ASSERT_EQ(S_FALSE, renderer->Pause());
    auto& old = Send(SampleAt(0));
    // The flush must find the sample already held. Without this wait it could run before the
    // sending thread got there, and the old sample would be kept.
    ASSERT_TRUE(renderer->WaitForPrerolls(1));
    Flush();
    EXPECT_EQ(S_FALSE, old.get()) << "the held sample is dropped";

    FILTER_STATE state = State_Stopped;
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, renderer->GetState(0, &state)) << "paused again without a sample";
    auto& fresh = Send(SampleAt(3000 * kMs));
    HRESULT hr = E_FAIL;
    EXPECT_EQ(State_Paused, Settled(&hr));
    EXPECT_EQ(S_OK, hr);
    // The log survives the flush, so both pre-rolls appear, in order.
    EXPECT_EQ((std::vector<REFERENCE_TIME>{0, 3000 * kMs}), renderer->Prerolls()) << "the new sample is shown";
    EXPECT_EQ(std::future_status::timeout, fresh.wait_for(50ms)) << "and held";
    EXPECT_TRUE(renderer->Renders().empty());
}

TEST_F(RendererBaseTest, EndOfStreamEndsPrerollWithoutASample) {
    ASSERT_EQ(S_FALSE, renderer->Pause());
    // No sample can follow the end of the stream, so it completes the pause in place of a first
    // sample.
    auto& end = SendEndOfStream();
    HRESULT hr = E_FAIL;
    EXPECT_EQ(State_Paused, Settled(&hr));
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(0, Completions()) << "completion waits for the run";
    ASSERT_EQ(S_OK, renderer->Run(0));
    // Taking the result first ensures that the call has finished before completions are counted.
    EXPECT_EQ(S_OK, end.get());
    EXPECT_EQ(1, Completions());
}

}  // namespace
}  // namespace vantaro::test
