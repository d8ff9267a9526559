// An input pin: accepts a connection from an output pin and takes the pushed
// stream (ISampleReceiver::Receive, EndOfStream, NewSegment, flushing), passing
// each call to the owning filter's Receive... hooks.
//
// The pin does the bookkeeping every filter needs: it refuses samples while the
// filter is stopped (VFW_E_WRONG_STATE) or flushing (S_FALSE), ignores samples
// after end of stream until the next flush, and makes EndFlush wait until a
// ReceiveSample still running has returned, so that nothing stale follows a flush.
#pragma once

#include "platform/dshow/base/PinBase.h"
#include "platform/dshow/base/SampleReceiver.h"

#include <atomic>

namespace vantaro {

class InputPinBase : public PinBase, public ISampleReceiver {
public:
    InputPinBase(FilterBase* filter, std::u16string name);

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return PinBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return PinBase::AddRef(); }
    ULONG Release() override { return PinBase::Release(); }

    // IPin
    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;  // VFW_E_INVALID_DIRECTION
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    // ISampleReceiver
    HRESULT Receive(const SamplePtr& sample) override;

    bool IsFlushing() const { return flushing_.load(); }
    bool AtEndOfStream() const { return endOfStream_.load(); }
    // The last segment announced (start, stop, rate).
    REFERENCE_TIME SegmentStart() const { return segmentStart_.load(); }
    double SegmentRate() const { return segmentRate_.load(); }

    // Called by FilterBase when the filter stops: forget flushing and end of stream.
    void Inactive();

protected:
    void* QueryOther(REFIID riid) override;

private:
    std::mutex streamMutex_;  // held while a streaming call runs in the filter
    std::atomic<bool> flushing_{false};
    std::atomic<bool> endOfStream_{false};
    std::atomic<REFERENCE_TIME> segmentStart_{0};
    std::atomic<double> segmentRate_{1.0};
};

}  // namespace vantaro
