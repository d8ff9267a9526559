// An output pin: makes connections to input pins (trying the given type, then
// its own preferred types, then the receiver's) and pushes the stream through a
// bounded queue served by a worker thread of its own.
//
// Deliver, DeliverEndOfStream and DeliverNewSegment queue in stream order and
// return at once unless the queue is full (then the producer waits: memory stays
// flat). The worker passes each item to the connected pin. DeliverBeginFlush and
// DeliverEndFlush act at once: the queue is emptied, the flush reaches
// downstream, and EndFlush waits until the worker has let go of its last item.
//
// Results of Deliver: S_OK queued; S_FALSE dropped because the pin is flushing,
// stopped or downstream asked for no more; a failure when downstream failed
// (reported to the graph as EC_ERRORABORT by the worker, once).
//
// The owning FilterBase starts the worker when the filter leaves the stopped
// state (Active) and ends it when it stops (Inactive).
#pragma once

#include "platform/dshow/base/PinBase.h"
#include "platform/dshow/base/SampleQueue.h"
#include "platform/dshow/base/SampleReceiver.h"

#include <atomic>
#include <thread>

namespace vantaro {

class OutputPinBase : public PinBase {
public:
    // queueCapacity: how many items may wait between producer and worker; queueBytes,
    // when not zero, how many payload bytes (SampleQueue.h).
    OutputPinBase(FilterBase* filter, std::u16string name, std::size_t queueCapacity, std::size_t queueBytes = 0);
    ~OutputPinBase() override;

    // IPin
    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;  // VFW_E_INVALID_DIRECTION
    HRESULT Disconnect() override;
    HRESULT EndOfStream() override;  // E_UNEXPECTED on an output pin
    HRESULT BeginFlush() override;   // E_UNEXPECTED
    HRESULT EndFlush() override;     // E_UNEXPECTED
    HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;  // E_UNEXPECTED

    // ---- streaming, from the owning filter's threads ----
    // bytes: what the sample counts for against the queue's byte bound, when it stands
    // for a picture held elsewhere (0: its own payload).
    HRESULT Deliver(SamplePtr sample, std::size_t bytes = 0);
    // Until Deliver would not wait: a producer that then makes its sample keeps no
    // finished one waiting for room.
    void WaitForRoom() { queue_.WaitForRoom(); }
    HRESULT DeliverEndOfStream();
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    HRESULT DeliverBeginFlush();
    HRESULT DeliverEndFlush();
    // For producers that balance several pins themselves (a demultiplexer).
    SampleQueue& Queue() { return queue_; }
    // The start time of the last sample downstream has taken; -1 before any.
    REFERENCE_TIME LastDeliveredTime() const { return lastDelivered_.load(); }

    // ---- called by FilterBase ----
    void Active();
    void Inactive();

private:
    HRESULT Enqueue(StreamItem item);
    HRESULT AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE& mt);
    void Work();

    SampleQueue queue_;
    std::thread worker_;
    ComPtr<ISampleReceiver> receiver_;
    std::atomic<HRESULT> downstream_{S_OK};  // S_FALSE or a failure stops delivery until a flush
    std::atomic<REFERENCE_TIME> lastDelivered_{-1};
};

}  // namespace vantaro
