// PushSourceBase's protocol, with a source made here that pushes numbered
// samples (sample n has time n): the reader follows the state, a seek flushes,
// stops the reader, ends the flush, starts a new segment and reads on from the
// new place, and stopping never waits on a read that hangs.
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/PushSourceBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// What happened, in order, from the source's hooks and the sink's pin.
class Log {
public:
    void Add(std::string what) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(what));
        changed_.notify_all();
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    bool WaitFor(const std::string& what) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return std::count(entries_.begin(), entries_.end(), what) > 0; });
    }
    // Where `what` first shows at or after `from`; -1 when it does not.
    int IndexOf(const std::string& what, int from = 0) const {
        std::lock_guard lock(mutex_);
        auto it = std::find(entries_.begin() + std::min<std::size_t>(from, entries_.size()), entries_.end(), what);
        return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// A read that hangs until released, whatever the reader is told.
struct StuckRead {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;    // the next read hangs
    bool inside = false;   // a read is hanging
    bool released = false;

    void Hang() {
        std::unique_lock lock(mutex);
        if (!armed) return;
        armed = false;
        inside = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        inside = false;
    }
    void WaitInside() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 10s, [this] { return inside; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

constexpr CLSID kNumberSourceClass = MakeGuid("{6E0C4A11-2B7D-4C59-9E13-5A8F3D2C1B70}");
constexpr CLSID kRecorderClass = MakeGuid("{6E0C4A12-2B7D-4C59-9E13-5A8F3D2C1B70}");

// Pushes 0, 1, 2, ... from where the segment starts. Its reader owns what it
// reads with, so that it may be left behind.
class NumberSource : public PushSourceBase {
public:
    NumberSource(std::shared_ptr<Log> log, std::shared_ptr<StuckRead> stuck)
        : PushSourceBase(kNumberSourceClass, 30ms), log_(std::move(log)), stuck_(std::move(stuck)) {
        type_.majortype = MEDIATYPE_Video;
        type_.subtype = MEDIASUBTYPE_CodecPacket;
        auto pin = std::make_unique<OutputPinBase>(this, u"Out", 4);
        out_ = pin.get();
        AddPin(std::move(pin));
    }

    IPin* Out() { return out_; }
    HRESULT SeekTo(int n) {
        std::lock_guard lock(SeekMutex());
        return Seek([&] {
            log_->Add("move");
            next_ = n;
        });
    }

    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return MediaTypeMatches(mt, type_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) override {
        return index == 0 ? CopyMediaType(mt, &type_) : VFW_S_NO_MORE_ITEMS;
    }

protected:
    HRESULT Reposition(Segment* segment) override {
        log_->Add("reposition " + std::to_string(next_));
        *segment = Segment{next_.load(), 1'000'000, 1.0};
        return S_OK;
    }
    Reader MakeReader() override {
        log_->Add("reader starts at " + std::to_string(next_));
        // Logs when the reader thread has let go of its step.
        struct Ended {
            std::shared_ptr<Log> log;
            ~Ended() { log->Add("reader ended"); }
        };
        return [this, n = next_.load(), pool = std::make_shared<SamplePool>(8), stuck = stuck_,
                ended = std::make_shared<Ended>(Ended{log_})](ReaderLink& link) mutable {
            stuck->Hang();
            std::this_thread::sleep_for(1ms);
            auto delivering = link.Deliver();
            if (link.Gone()) return false;
            SamplePtr sample = pool->Get();
            sample->SetTime(n, n + 1);
            sample->SetDiscontinuity(n == next_);
            out_->Deliver(std::move(sample));
            next_ = ++n;  // where playback stopped is where the next run starts
            return true;
        };
    }

private:
    std::shared_ptr<Log> log_;
    std::shared_ptr<StuckRead> stuck_;
    AM_MEDIA_TYPE type_{};
    OutputPinBase* out_ = nullptr;
    std::atomic<int> next_{0};
};

// Takes every sample at once and logs flushes, segments and sample times.
class Recorder : public FilterBase {
public:
    explicit Recorder(std::shared_ptr<Log> log) : FilterBase(kRecorderClass), log_(std::move(log)) {
        auto pin = std::make_unique<InputPinBase>(this, u"In");
        in_ = pin.get();
        AddPin(std::move(pin));
    }
    IPin* In() { return in_; }

    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return S_OK; }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr& sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        sample->GetTime(&start, &stop);
        log_->Add("sample " + std::to_string(start));
        return S_OK;
    }
    HRESULT ReceiveBeginFlush(InputPinBase*) override {
        log_->Add("begin flush");
        return S_OK;
    }
    HRESULT ReceiveEndFlush(InputPinBase*) override {
        log_->Add("end flush");
        return S_OK;
    }
    HRESULT ReceiveNewSegment(InputPinBase*, REFERENCE_TIME start, REFERENCE_TIME, double) override {
        log_->Add("segment " + std::to_string(start));
        return S_OK;
    }

private:
    std::shared_ptr<Log> log_;
    InputPinBase* in_ = nullptr;
};

struct PushSourceTest : testing::Test {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<StuckRead> stuck = std::make_shared<StuckRead>();
    ComPtr<NumberSource> source = MakeFilter<NumberSource>(log, stuck);
    ComPtr<Recorder> sink = MakeFilter<Recorder>(log);

    void SetUp() override { ASSERT_EQ(S_OK, source->Out()->Connect(sink->In(), nullptr)); }
    void TearDown() override {
        if (source) {
            source->Stop();
            source->Out()->Disconnect();
        }
        sink->Stop();
        sink->In()->Disconnect();
    }
    HRESULT Pause() {
        sink->Pause();
        return source->Pause();
    }
};

TEST_F(PushSourceTest, TheReaderFollowsTheState) {
    ASSERT_EQ(S_OK, Pause());
    ASSERT_TRUE(log->WaitFor("sample 3"));
    ASSERT_EQ(S_OK, source->Stop());
    // Stopped means stopped: the reader has ended when Stop returns.
    auto stopped = log->Entries();
    ASSERT_EQ("reader ended", stopped.back());
    EXPECT_LT(log->IndexOf("reposition 0"), log->IndexOf("reader starts at 0"));
    EXPECT_LT(log->IndexOf("segment 0"), log->IndexOf("sample 0"));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(stopped.size(), log->Entries().size());

    // The next run reads on from where the last one stopped, not from the start.
    ASSERT_EQ(S_OK, Pause());
    auto entries = log->Entries();
    auto restart = std::find_if(entries.begin() + static_cast<long>(stopped.size()), entries.end(),
                                [](const std::string& e) { return e.rfind("reader starts at ", 0) == 0; });
    ASSERT_NE(entries.end(), restart);
    EXPECT_GE(std::stoi(restart->substr(17)), 4);
}

TEST_F(PushSourceTest, ASeekFlushesStopsTheReaderAndRestartsItAtTheNewPlace) {
    ASSERT_EQ(S_OK, Pause());
    ASSERT_TRUE(log->WaitFor("sample 3"));
    const int before = static_cast<int>(log->Entries().size());
    ASSERT_EQ(S_OK, source->SeekTo(500));
    ASSERT_TRUE(log->WaitFor("sample 502"));

    const int begin = log->IndexOf("begin flush", before);
    const int ended = log->IndexOf("reader ended", before);
    const int move = log->IndexOf("move", before);
    const int end = log->IndexOf("end flush", before);
    const int reposition = log->IndexOf("reposition 500", before);
    const int starts = log->IndexOf("reader starts at 500", before);
    const int segment = log->IndexOf("segment 500", before);
    ASSERT_GE(begin, 0);
    EXPECT_LT(begin, ended);
    EXPECT_LT(ended, move);
    EXPECT_LT(move, end);
    EXPECT_LT(end, reposition);
    EXPECT_LT(reposition, starts);
    EXPECT_LT(reposition, segment);
    // After the flush only the new place arrives, starting at it.
    auto entries = log->Entries();
    auto firstSample = std::find_if(entries.begin() + end, entries.end(),
                                    [](const std::string& e) { return e.rfind("sample ", 0) == 0; });
    ASSERT_NE(entries.end(), firstSample);
    EXPECT_EQ("sample 500", *firstSample);
    EXPECT_LT(segment, static_cast<int>(firstSample - entries.begin()));

    // Stopped, a seek only moves: the next run starts there.
    ASSERT_EQ(S_OK, source->Stop());
    const int stopped = static_cast<int>(log->Entries().size());
    ASSERT_EQ(S_OK, source->SeekTo(100));
    EXPECT_EQ(-1, log->IndexOf("begin flush", stopped));
    ASSERT_EQ(S_OK, Pause());
    EXPECT_GE(log->IndexOf("reader starts at 100", stopped), 0);
}

TEST_F(PushSourceTest, StopDoesNotWaitForAReadThatHangs) {
    ASSERT_EQ(S_OK, Pause());
    ASSERT_TRUE(log->WaitFor("sample 2"));
    {
        std::lock_guard lock(stuck->mutex);
        stuck->armed = true;
    }
    stuck->WaitInside();
    auto stop = std::async(std::launch::async, [&] { return source->Stop(); });
    const auto status = stop.wait_for(10s);
    if (status != std::future_status::ready) stuck->Release();  // so that the failure ends
    ASSERT_EQ(std::future_status::ready, status) << "Stop waits on the hanging read";
    EXPECT_EQ(S_OK, stop.get());
    // The source's data is not usable while the reader is stuck.
    EXPECT_EQ(VFW_E_TIMEOUT, source->Pause());
    source->Stop();

    // What the read brings back late is thrown away, even with the filter gone.
    const std::size_t entries = log->Entries().size();
    source->Out()->Disconnect();
    sink->In()->Disconnect();
    source = nullptr;
    stuck->Release();
    EXPECT_TRUE(DetachableThread::JoinLeftBehind(10s));
    auto after = log->Entries();
    ASSERT_EQ(entries + 1, after.size());
    EXPECT_EQ("reader ended", after.back());
}

}  // namespace
}  // namespace vantaro::test
