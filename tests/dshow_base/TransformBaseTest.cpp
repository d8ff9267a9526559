// The transform base's own protocol, through a minimal transform: one that repeats
// every byte as often as its input type says and, like a codec with a delay, gives
// each sample out only when the next arrives (or at end of stream).
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/TransformBase.h"
#include "platform/dshow/interfaces/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <string>
#include <vector>

namespace vantaro {
namespace {

using namespace std::chrono_literals;

constexpr GUID kMajor = MakeGuid("{5B0C2E71-8D43-4A9F-B6E2-1F7A3C9D0E51}");
constexpr GUID kPlain = MakeGuid("{5B0C2E72-8D43-4A9F-B6E2-1F7A3C9D0E51}");
constexpr GUID kRepeated = MakeGuid("{5B0C2E73-8D43-4A9F-B6E2-1F7A3C9D0E51}");
constexpr GUID kTimesFormat = MakeGuid("{5B0C2E74-8D43-4A9F-B6E2-1F7A3C9D0E51}");  // one byte: the count

// The caller owns the one-byte format block allocated here and has to release it with
// FreeMediaType, unless it hands the type on to its own caller.
AM_MEDIA_TYPE TypeOf(const GUID& subtype, BYTE times) {
    AM_MEDIA_TYPE mt{};
    mt.majortype = kMajor;
    mt.subtype = subtype;
    mt.formattype = kTimesFormat;
    *AllocFormatBuffer(mt, 1) = times;
    return mt;
}

// Gives 0 for a type without a valid count, such as an empty one. CheckInputType refuses 0, so
// Give never divides by it once streaming has started.
BYTE TimesOf(const AM_MEDIA_TYPE& mt) {
    return mt.formattype == kTimesFormat && mt.cbFormat == 1 ? mt.pbFormat[0] : 0;
}

SamplePtr SampleOf(const std::string& bytes, REFERENCE_TIME start) {
    auto sample = std::make_shared<MediaSample>();
    sample->Assign(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    sample->SetTime(start, start + 1);
    return sample;
}

class Repeater : public TransformBase {
public:
    // The transform runs one sample behind: held_ keeps the latest input until the next sample or
    // the end of the stream pushes it out, while a flush or a stop throws it away. The tests read
    // the public counters to see which hooks were called.
    Repeater() : TransformBase(MakeGuid("{5B0C2E75-8D43-4A9F-B6E2-1F7A3C9D0E51}"), 4) {}

    bool failStart = false;
    int starts = 0;
    int stops = 0;
    BYTE times = 0;  // as agreed at start

protected:
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override {
        return mt.subtype == kPlain && TimesOf(mt) > 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) override {
        // The output type depends on the connected input: with an input count of 2, an output type
        // with count 3 is refused even though its subtype is right.
        return mt.subtype == kRepeated && TimesOf(mt) == TimesOf(Input()->MediaType()) ? S_OK
                                                                                        : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) override {
        if (index != 0) return VFW_S_NO_MORE_ITEMS;
        *mt = TypeOf(kRepeated, TimesOf(Input()->MediaType()));
        return S_OK;
    }
    HRESULT StartStreaming() override {
        // Counted before the failure is decided, so a refused start counts too.
        ++starts;
        if (failStart) return E_FAIL;
        // Read once at the start and used by Give for each sample until the next start.
        times = TimesOf(Input()->MediaType());
        return S_OK;
    }
    void StopStreaming() override {
        ++stops;
        held_.reset();
    }
    HRESULT ProcessSample(const SamplePtr& sample) override {
        // Delivers the previous sample, then keeps the new one whatever the delivery returned.
        // With a count of 3, "ab" at 10 delivers nothing; "c" at 20 then sends out "aaabbb" at 10.
        // The result returned is therefore that of the sample before.
        HRESULT hr = held_ ? Give(*held_) : S_OK;
        held_ = sample;
        return hr;
    }
    void Drain() override {
        // Gives out the last sample, which has no successor to push it. It is let go afterwards so
        // that it cannot come out twice.
        if (held_) Give(*held_);
        held_.reset();
    }
    void Flush() override { held_.reset(); }

private:
    HRESULT Give(const MediaSample& in) {
        auto out = std::make_shared<MediaSample>(in.GetSize() * times);
        // Dividing the output index by the count finds the source byte: for "ab" and 3, indexes 0
        // to 2 read 'a' and 3 to 5 read 'b'.
        for (std::size_t i = 0; i < out->GetSize(); ++i) out->GetPointer()[i] = in.GetPointer()[i / times];
        REFERENCE_TIME start = 0, stop = 0;
        // The output keeps the times of the sample it was made from, not those of the one that
        // pushed it out, so the delay does not shift the stream.
        if (in.GetTime(&start, &stop)) out->SetTime(start, stop);
        return Output()->Deliver(std::move(out));
    }

    SamplePtr held_;
};

// Offers the plain type on its output; the test pushes into the transform itself.
class Feeder : public FilterBase {
public:
    Feeder() : FilterBase(MakeGuid("{5B0C2E76-8D43-4A9F-B6E2-1F7A3C9D0E51}")) {
        AddPin(std::make_unique<OutputPinBase>(this, u"Out", 1));
    }
    // Accepts any type, because the test names the wanted one when it connects.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return S_OK; }
};

// Writes down what reaches it, in order: "bytes@start", "eos", "flush", "segment@start".
class Recorder : public FilterBase {
public:
    Recorder() : FilterBase(MakeGuid("{5B0C2E77-8D43-4A9F-B6E2-1F7A3C9D0E51}")) {
        AddPin(std::make_unique<InputPinBase>(this, u"In"));
    }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return mt.subtype == kRepeated ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr& sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        sample->GetTime(&start, &stop);
        Note(std::string(reinterpret_cast<const char*>(sample->GetPointer()), sample->GetSize()) + "@" +
             std::to_string(start));
        return S_OK;
    }
    HRESULT ReceiveEndOfStream(InputPinBase*) override { return Note("eos"); }
    // Not noted, so a complete flush leaves a single "flush" entry, written when it ends.
    HRESULT ReceiveBeginFlush(InputPinBase*) override { return S_OK; }
    HRESULT ReceiveEndFlush(InputPinBase*) override { return Note("flush"); }
    HRESULT ReceiveNewSegment(InputPinBase*, REFERENCE_TIME start, REFERENCE_TIME, double) override {
        return Note("segment@" + std::to_string(start));
    }

    // What has arrived once `count` things have (or after a while, what there is).
    std::vector<std::string> Wait(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate covers notes that came before the call. On a timeout the shorter list is
        // returned, so the caller's comparison fails and shows what did arrive.
        changed_.wait_for(lock, 5s, [&] { return notes_.size() >= count; });
        return notes_;
    }

private:
    // The single way into notes_: it takes the lock, wakes Wait and returns S_OK, so the receive
    // methods can return its result directly.
    HRESULT Note(std::string note) {
        std::lock_guard lock(mutex_);
        notes_.push_back(std::move(note));
        changed_.notify_all();
        return S_OK;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> notes_;
};

IPin* PinOf(FilterBase& filter, const char16_t* name) {
    ComPtr<IPin> pin;
    filter.FindPin(name, pin.Put());
    // The reference that FindPin added is dropped on return, so the pointer is good just as long
    // as the filter lives.
    return pin.Get();  // the filter keeps it
}

struct TransformBaseTest : testing::Test {
    ComPtr<Feeder> feeder = MakeFilter<Feeder>();
    ComPtr<Repeater> repeater = MakeFilter<Repeater>();
    ComPtr<Recorder> recorder = MakeFilter<Recorder>();
    // Members are initialised in the order they are declared, so the pins have to come after the
    // filters they are looked up in.
    IPin* feederOut = PinOf(*feeder, u"Out");
    IPin* input = PinOf(*repeater, u"Input");
    IPin* output = PinOf(*repeater, u"Output");
    IPin* recorderIn = PinOf(*recorder, u"In");

    void TearDown() override {
        // Streaming ends before the pins are disconnected. Some tests connect part of the chain or
        // nothing, so the results of Disconnect are not checked.
        repeater->Stop();
        recorder->Stop();
        for (IPin* pin : {feederOut, input, output, recorderIn}) pin->Disconnect();
    }

    void ConnectInput(BYTE times) {
        AM_MEDIA_TYPE mt = TypeOf(kPlain, times);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(S_OK, feederOut->Connect(input, &mt));
        FreeMediaType(mt);
    }
    // Connected through and paused.
    void Start(BYTE times) {
        ConnectInput(times);
        ASSERT_EQ(S_OK, output->Connect(recorderIn, nullptr));
        // The receiving filter is paused first, so that it is ready before the transform can
        // deliver anything to it.
        ASSERT_EQ(S_OK, recorder->Pause());
        ASSERT_EQ(S_OK, repeater->Pause());
    }
    HRESULT Push(const std::string& bytes, REFERENCE_TIME start) {
        // Samples go straight to the transform's input pin. The feeder is there to give that pin a
        // connection and a type, and is never run.
        ComPtr<ISampleReceiver> receiver;
        EXPECT_EQ(S_OK, input->QueryInterface(ISampleReceiver::iid, receiver.PutVoid()));
        return receiver->Receive(SampleOf(bytes, start));
    }
};

TEST_F(TransformBaseTest, OutputTypesWaitForTheInput) {
    AM_MEDIA_TYPE offered{};
    // With no input connected there is no count to build an output type from, so nothing is
    // offered, nothing is accepted and the connection fails.
    EXPECT_EQ(VFW_S_NO_MORE_ITEMS, repeater->GetPinType(static_cast<PinBase*>(output), 0, &offered));
    AM_MEDIA_TYPE mt = TypeOf(kRepeated, 2);
    EXPECT_EQ(VFW_E_NOT_CONNECTED, repeater->CheckPinType(static_cast<PinBase*>(output), mt));
    EXPECT_TRUE(FAILED(output->Connect(recorderIn, nullptr)));

    ConnectInput(2);
    EXPECT_EQ(S_OK, repeater->CheckPinType(static_cast<PinBase*>(output), mt));
    ASSERT_EQ(S_OK, repeater->GetPinType(static_cast<PinBase*>(output), 0, &offered));
    // The offered type carries the input's count, which shows that it was built from the
    // connection made just above.
    EXPECT_EQ(2, TimesOf(offered));
    EXPECT_EQ(S_OK, output->Connect(recorderIn, nullptr));
    FreeMediaType(offered);
    FreeMediaType(mt);
}

TEST_F(TransformBaseTest, StartsWithTheAgreedTypeAndPassesEachSampleOn) {
    Start(3);
    EXPECT_EQ(1, repeater->starts);
    EXPECT_EQ(3, repeater->times);
    EXPECT_EQ(S_OK, Push("ab", 10));
    EXPECT_EQ(S_OK, Push("c", 20));
    EXPECT_EQ(S_OK, Push("de", 30));
    // The last is still held: end of stream gives it out before passing on.
    EXPECT_EQ(S_OK, input->EndOfStream());
    // Each note keeps its own input's start time, and "eos" comes after the sample that the end of
    // stream drained.
    EXPECT_EQ((std::vector<std::string>{"aaabbb@10", "ccc@20", "dddeee@30", "eos"}), recorder->Wait(4));

    repeater->Stop();
    EXPECT_EQ(1, repeater->stops);
    // The input pin must refuse samples after a stop instead of letting the transform hold them.
    EXPECT_EQ(VFW_E_WRONG_STATE, Push("x", 40));
}

TEST_F(TransformBaseTest, FlushIsPassedOnAndForgetsWhatIsHeld) {
    Start(2);
    EXPECT_EQ(S_OK, Push("ab", 10));
    EXPECT_EQ(S_OK, input->BeginFlush());
    EXPECT_EQ(S_OK, input->EndFlush());
    EXPECT_EQ(S_OK, input->NewSegment(5, 100, 1.0));
    EXPECT_EQ(S_OK, Push("c", 20));
    EXPECT_EQ(S_OK, input->EndOfStream());
    // "ab" was held when the flush came: it never comes out.
    EXPECT_EQ((std::vector<std::string>{"flush", "segment@5", "cc@20", "eos"}), recorder->Wait(4));
}

TEST_F(TransformBaseTest, AStartThatFailsFailsThePause) {
    ConnectInput(2);
    repeater->failStart = true;
    // The error from StartStreaming has to come back through Pause unchanged, with the filter
    // still stopped.
    EXPECT_EQ(E_FAIL, repeater->Pause());
    EXPECT_EQ(State_Stopped, repeater->State());
    EXPECT_EQ(0, repeater->stops);  // nothing was started, so nothing stops

    repeater->failStart = false;
    EXPECT_EQ(S_OK, repeater->Pause());
    // The failed attempt and the good one make two. The output is unconnected throughout, so
    // pausing needs the input alone.
    EXPECT_EQ(2, repeater->starts);
}

}  // namespace
}  // namespace vantaro
