/*
 * Records what reaches a single input pin so that tests can check it afterwards. The Receive
 * methods add to the records under mutex_, and the getters return copies under the same lock, so a
 * test can read while data is still arriving. Samples and end of stream also signal changed_, on
 * which the two Wait methods sleep. A flush discards nothing; it notes how many samples came
 * before it, which gives the index of the first one after.
 */
#include "TestSink.h"

#include "platform/dshow/interfaces/Errors.h"

#include <algorithm>

namespace vantaro::test {

namespace {
constexpr CLSID kTestSinkClass = MakeGuid("{3C1B7D20-5A4E-4F61-8B2D-9E0F1A2B3C4D}");
}

TestSink::TestSink(std::vector<GUID> subtypes) : FilterBase(kTestSinkClass), subtypes_(std::move(subtypes)) {
    // AddPin takes ownership, so the plain pointer is saved before the move; input_ does not own
    // the pin.
    auto pin = std::make_unique<InputPinBase>(this, u"In");
    input_ = pin.get();
    AddPin(std::move(pin));
}

TestSink::~TestSink() = default;

HRESULT TestSink::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    // Only the subtype is compared; the major type and the format block are not looked at.
    return std::find(subtypes_.begin(), subtypes_.end(), mt.subtype) != subtypes_.end() ? S_OK
                                                                                        : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestSink::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    std::lock_guard lock(mutex_);
    Record r;
    r.hasTime = sample->GetTime(&r.start, &r.stop);
    r.size = sample->GetSize();
    r.discontinuity = sample->IsDiscontinuity();
    r.typeChange = sample->GetMediaType() != nullptr;
    samples_.push_back(r);
    // Holding a reference keeps the first sample's contents available to tests. Later samples are
    // reduced to their Record, so the sink does not hold on to their buffers.
    if (!first_) first_ = sample;
    changed_.notify_all();
    return S_OK;
}

HRESULT TestSink::ReceiveEndOfStream(InputPinBase*) {
    std::lock_guard lock(mutex_);
    ++endOfStreams_;
    changed_.notify_all();
    return S_OK;
}

HRESULT TestSink::ReceiveBeginFlush(InputPinBase*) { return S_OK; }

HRESULT TestSink::ReceiveEndFlush(InputPinBase*) {
    std::lock_guard lock(mutex_);
    ++flushes_;
    samplesAtFlush_ = samples_.size();
    return S_OK;
}

HRESULT TestSink::ReceiveNewSegment(InputPinBase*, REFERENCE_TIME start, REFERENCE_TIME, double) {
    std::lock_guard lock(mutex_);
    segments_.push_back(start);
    return S_OK;
}

std::vector<TestSink::Record> TestSink::Samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

SamplePtr TestSink::FirstSample() const {
    std::lock_guard lock(mutex_);
    return first_;
}

int TestSink::EndOfStreams() const {
    std::lock_guard lock(mutex_);
    return endOfStreams_;
}

int TestSink::Flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

std::size_t TestSink::SamplesAtFlush() const {
    std::lock_guard lock(mutex_);
    return samplesAtFlush_;
}

std::vector<REFERENCE_TIME> TestSink::Segments() const {
    std::lock_guard lock(mutex_);
    return segments_;
}

// Resetting the end-of-stream count makes the next WaitForEndOfStream wait for a new one.
void TestSink::Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    first_ = nullptr;
    endOfStreams_ = 0;
    segments_.clear();
}

bool TestSink::WaitForEndOfStream(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so an end that has already arrived returns true at
    // once; a timeout returns false.
    return changed_.wait_for(lock, timeout, [&] { return endOfStreams_ > 0; });
}

bool TestSink::WaitForSamples(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // count is the total held, not the number of new samples, so callers waiting for one more pass
    // the earlier total plus one.
    return changed_.wait_for(lock, timeout, [&] { return samples_.size() >= count; });
}

}  // namespace vantaro::test
