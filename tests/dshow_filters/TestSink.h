// A sink filter for the tests: one input pin that accepts the listed subtypes,
// records what arrives (times, sizes, flags, flushes, segments, end of stream)
// and keeps the first sample. It takes samples at once in every state.
#pragma once

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"

#include <chrono>
#include <condition_variable>
#include <vector>

namespace vantaro::test {

class TestSink : public FilterBase {
public:
    struct Record {
        bool hasTime = false;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        std::size_t size = 0;
        bool discontinuity = false;
        bool typeChange = false;
    };

    explicit TestSink(std::vector<GUID> subtypes);
    ~TestSink() override;

    IPin* Input() { return input_; }
    std::vector<Record> Samples() const;
    SamplePtr FirstSample() const;
    int EndOfStreams() const;
    int Flushes() const;
    // How many samples had arrived when the last flush ended.
    std::size_t SamplesAtFlush() const;
    std::vector<REFERENCE_TIME> Segments() const;
    void Clear();
    bool WaitForEndOfStream(std::chrono::milliseconds timeout);
    bool WaitForSamples(std::size_t count, std::chrono::milliseconds timeout);

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveBeginFlush(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;
    HRESULT ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    std::vector<GUID> subtypes_;
    InputPinBase* input_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Record> samples_;
    SamplePtr first_;
    int endOfStreams_ = 0;
    int flushes_ = 0;
    std::size_t samplesAtFlush_ = 0;
    std::vector<REFERENCE_TIME> segments_;
};

}  // namespace vantaro::test
