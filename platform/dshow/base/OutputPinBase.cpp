/*
 * Connects an output pin to an input pin and carries the stream through a queue to one worker
 * thread. Connect negotiates a type, and AttemptConnection keeps the receiver's ISampleReceiver,
 * to which Work hands the samples; end of stream and new segments go to the peer's IPin instead.
 * The Deliver calls only queue, so a refusal from downstream shows up later, in downstream_, which
 * Enqueue checks and Active and DeliverEndFlush reset. Flushes bypass the queue.
 */
#include "platform/dshow/base/OutputPinBase.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/com/ThreadName.h"
#include "platform/com/Utf16.h"

#include <exception>
#include <string>

namespace vantaro {

namespace {

// A GUID_NULL in any of the three makes the type partial: Connect then uses it to filter
// candidates instead of trying it as it stands.
bool FullySpecified(const AM_MEDIA_TYPE& mt) {
    return mt.majortype != GUID_NULL && mt.subtype != GUID_NULL && mt.formattype != GUID_NULL;
}

// The worker's thread name: the pin's, or, for a filter's one generic output, the
// filter's; without spaces, which tools that split /proc's lines at spaces trip on.
std::string WorkerName(const std::u16string& pin, const std::u16string& filter) {
    // A pin "Output" on a filter "My Decoder" gives "out:MyDecoder"; a name that cannot be
    // converted gives "out:?".
    std::string name = Utf16ToUtf8(pin == u"Output" && !filter.empty() ? filter : pin).value_or("?");
    std::erase(name, ' ');
    return "out:" + name;
}

}  // namespace

OutputPinBase::OutputPinBase(FilterBase* filter, std::u16string name, std::size_t queueCapacity,
                             std::size_t queueBytes)
    : PinBase(filter, std::move(name), PINDIR_OUTPUT), queue_(queueCapacity, queueBytes) {}

// The worker uses this object, and destroying a joinable std::thread terminates the program, so it
// is joined before the members go.
OutputPinBase::~OutputPinBase() { Inactive(); }

HRESULT OutputPinBase::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE& mt) {
    if (FAILED(Filter()->CheckPinType(this, mt))) return VFW_E_TYPE_NOT_ACCEPTED;
    HRESULT hr = receivePin->ReceiveConnection(this, &mt);
    if (FAILED(hr)) return hr;
    ComPtr<ISampleReceiver> receiver;
    if (FAILED(receivePin->QueryInterface(ISampleReceiver::iid, receiver.PutVoid()))) {
        // The receiver has already accepted, so its side must be undone here and below, or it
        // would stay connected to a pin that records no connection.
        receivePin->Disconnect();
        return VFW_E_NO_TRANSPORT;
    }
    hr = SetConnection(receivePin, mt);
    if (FAILED(hr)) {
        receivePin->Disconnect();
        return hr;
    }
    receiver_ = std::move(receiver);
    return S_OK;
}

HRESULT OutputPinBase::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) {
    if (!pReceivePin) return E_POINTER;
    if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
    if (!FilterStopped()) return VFW_E_NOT_STOPPED;
    // Starting from the wrong direction means a receiver that reports success without writing dir
    // is refused too.
    PIN_DIRECTION dir = PINDIR_OUTPUT;
    if (FAILED(pReceivePin->QueryDirection(&dir)) || dir != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;

    if (pmt && FullySpecified(*pmt)) return AttemptConnection(pReceivePin, *pmt);

    // Our own preferred types first, then those the receiver proposes; a partial
    // type given by the caller filters both lists.
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int i = 0;; ++i) {
        AM_MEDIA_TYPE mt{};
        if (Filter()->GetPinType(this, i, &mt) != S_OK) break;
        // A type that is filtered out yields last, which is still a failure here, so the loop goes
        // on and keeps the reason of an earlier attempt.
        HRESULT hr = (!pmt || MediaTypeMatches(*pmt, mt)) ? AttemptConnection(pReceivePin, mt) : last;
        // SetConnection stores its own copy, so this one is freed whether or not the attempt
        // succeeded.
        FreeMediaType(mt);
        if (SUCCEEDED(hr)) return hr;
        last = hr;
    }
    ComPtr<IEnumMediaTypes> types;
    if (SUCCEEDED(pReceivePin->EnumMediaTypes(types.Put())) && types) {
        AM_MEDIA_TYPE* mt = nullptr;
        while (types->Next(1, &mt, nullptr) == S_OK) {
            HRESULT hr = (!pmt || MediaTypeMatches(*pmt, *mt)) ? AttemptConnection(pReceivePin, *mt) : last;
            DeleteMediaType(mt);
            if (SUCCEEDED(hr)) return hr;
        }
    }
    // A receiver that took the type but could not use the stream (a damaged codec
    // header, say) has said more than "no type in common": pass its reason on.
    if (IsStreamFault(last)) return last;
    return pmt ? VFW_E_TYPE_NOT_ACCEPTED : VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT OutputPinBase::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return VFW_E_INVALID_DIRECTION; }

HRESULT OutputPinBase::Disconnect() {
    HRESULT hr = PinBase::Disconnect();
    // While the filter is not stopped the base call fails and receiver_ must stay, because the
    // worker may be using it.
    if (hr == S_OK) receiver_ = nullptr;
    return hr;
}

HRESULT OutputPinBase::EndOfStream() { return E_UNEXPECTED; }
HRESULT OutputPinBase::BeginFlush() { return E_UNEXPECTED; }
HRESULT OutputPinBase::EndFlush() { return E_UNEXPECTED; }
HRESULT OutputPinBase::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return E_UNEXPECTED; }

HRESULT OutputPinBase::Enqueue(StreamItem item) {
    if (!receiver_) return VFW_E_NOT_CONNECTED;
    HRESULT status = downstream_;
    // Only samples are turned away; end of stream and new segments are still queued after
    // downstream has refused a sample.
    if (status != S_OK && item.kind == StreamItem::Kind::Sample) return status;
    return queue_.Push(std::move(item)) == SampleQueue::PushResult::Queued ? S_OK : S_FALSE;
}

HRESULT OutputPinBase::Deliver(SamplePtr sample, std::size_t bytes) {
    StreamItem item;
    item.sample = std::move(sample);
    item.bytes = bytes;
    return Enqueue(std::move(item));
}

HRESULT OutputPinBase::DeliverEndOfStream() {
    StreamItem item;
    item.kind = StreamItem::Kind::EndOfStream;
    return Enqueue(std::move(item));
}

HRESULT OutputPinBase::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    StreamItem item;
    item.kind = StreamItem::Kind::NewSegment;
    item.segmentStart = start;
    item.segmentStop = stop;
    item.rate = rate;
    return Enqueue(std::move(item));
}

HRESULT OutputPinBase::DeliverBeginFlush() {
    // The queue is emptied before the peer is told, so a worker released from a blocked Receive
    // does not go on to old items.
    queue_.Flush();
    IPin* peer = Peer();
    return peer ? peer->BeginFlush() : S_OK;
}

HRESULT OutputPinBase::DeliverEndFlush() {
    // This needs the peer's BeginFlush to have gone first, as that releases a Receive in progress.
    // It precedes EndFlush so that no old item arrives once the peer accepts data again.
    queue_.WaitIdle();
    // What follows a flush is a new segment whose times start again at zero.
    lastDelivered_ = -1;
    IPin* peer = Peer();
    HRESULT hr = peer ? peer->EndFlush() : S_OK;
    // Cleared before the queue resumes, or the first new samples would be refused with the status
    // from before the flush.
    downstream_ = S_OK;
    queue_.Resume();
    return hr;
}

void OutputPinBase::Active() {
    // A second call leaves a running worker alone. An unconnected pin only has its state reset and
    // gets no thread.
    if (worker_.joinable()) return;
    downstream_ = S_OK;
    lastDelivered_ = -1;
    if (!receiver_) return;
    queue_.Open();
    worker_ = std::thread([this, name = WorkerName(Name(), Filter()->Name())] {
        NameThisThread(name);
        Work();
    });
}

void OutputPinBase::Inactive() {
    if (!worker_.joinable()) return;
    queue_.Close();  // no further item reaches the worker
    // Remembered because the worker is idle again after the join, while EndFlush must be sent
    // exactly when BeginFlush was.
    bool busy = queue_.Busy();
    IPin* peer = Peer();
    // A worker blocked inside a downstream filter that still runs is released by a flush.
    if (busy && peer) peer->BeginFlush();
    worker_.join();
    if (busy && peer) peer->EndFlush();
}

void OutputPinBase::Work() {
    while (auto item = queue_.Pop()) {
        try {
            switch (item->kind) {
            case StreamItem::Kind::Sample:
                // Once a sample is refused, those behind it are popped and dropped: with five
                // queued and S_FALSE for the third, the fourth and fifth never reach Receive.
                if (downstream_ == S_OK) {
                    HRESULT hr = receiver_->Receive(item->sample);
                    if (hr == S_OK && item->sample->HasTime()) lastDelivered_ = item->sample->Start();
                    if (hr != S_OK) {
                        downstream_ = hr;
                        // S_FALSE, VFW_E_WRONG_STATE and failures while the filter is stopped end
                        // delivery without an error event.
                        if (FAILED(hr) && hr != VFW_E_WRONG_STATE && Filter()->State() != State_Stopped)
                            Filter()->NotifyEvent(EC_ERRORABORT, hr, 0);
                    }
                }
                break;
            case StreamItem::Kind::EndOfStream:
                Peer()->EndOfStream();
                break;
            case StreamItem::Kind::NewSegment:
                Peer()->NewSegment(item->segmentStart, item->segmentStop, item->rate);
                break;
            }
        } catch (const std::exception&) {
            // Out of memory inside a downstream filter: stop this stream, tell the graph.
            downstream_ = E_OUTOFMEMORY;
            Filter()->NotifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
        }
        // Placed after the try block so that it also runs when an item threw; otherwise WaitIdle
        // in DeliverEndFlush would go on waiting for that item.
        queue_.ItemDone();
    }
}

}  // namespace vantaro
