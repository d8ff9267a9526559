/*
 * Gates the stream calls made on the pin and forwards those let through to the owning filter.
 * Receive, EndOfStream, NewSegment and EndFlush hold streamMutex_ across the filter's hook, so
 * these hooks run one at a time for a pin. BeginFlush skips the mutex and raises flushing_ first,
 * which turns away later samples while one is still in the filter. EndFlush then waits for that
 * call before it reopens the pin.
 */
#include "platform/dshow/base/InputPinBase.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/FilterBase.h"

namespace vantaro {

InputPinBase::InputPinBase(FilterBase* filter, std::u16string name)
    : PinBase(filter, std::move(name), PINDIR_INPUT) {}

void* InputPinBase::QueryOther(REFIID riid) {
    if (ISampleReceiver::Implements(riid)) return static_cast<ISampleReceiver*>(this);
    return nullptr;
}

HRESULT InputPinBase::Connect(IPin*, const AM_MEDIA_TYPE*) { return VFW_E_INVALID_DIRECTION; }

HRESULT InputPinBase::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
    if (!pConnector || !pmt) return E_POINTER;
    if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
    if (!FilterStopped()) return VFW_E_NOT_STOPPED;
    // Starts as the refused direction, so a connector that reports success without writing dir is
    // turned away.
    PIN_DIRECTION dir = PINDIR_INPUT;
    if (FAILED(pConnector->QueryDirection(&dir)) || dir != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    if (FAILED(Filter()->CheckPinType(this, *pmt))) return VFW_E_TYPE_NOT_ACCEPTED;
    return SetConnection(pConnector, *pmt);
}

HRESULT InputPinBase::Receive(const SamplePtr& sample) {
    if (!sample) return E_POINTER;
    if (FilterStopped()) return VFW_E_WRONG_STATE;
    if (flushing_ || endOfStream_) return S_FALSE;
    std::lock_guard lock(streamMutex_);
    // Tested again because BeginFlush may have run while this thread waited for the mutex.
    if (flushing_) return S_FALSE;
    return Filter()->ReceiveSample(this, sample);
}

HRESULT InputPinBase::EndOfStream() {
    if (FilterStopped()) return VFW_E_WRONG_STATE;
    if (flushing_) return S_FALSE;
    std::lock_guard lock(streamMutex_);
    if (flushing_) return S_FALSE;
    endOfStream_ = true;
    return Filter()->ReceiveEndOfStream(this);
}

HRESULT InputPinBase::BeginFlush() {
    flushing_ = true;
    return Filter()->ReceiveBeginFlush(this);
}

HRESULT InputPinBase::EndFlush() {
    std::lock_guard lock(streamMutex_);  // the streaming call released by BeginFlush has returned
    HRESULT hr = Filter()->ReceiveEndFlush(this);
    // Both flags drop only after the hook, so samples arriving while it runs still get S_FALSE.
    endOfStream_ = false;
    flushing_ = false;
    return hr;
}

HRESULT InputPinBase::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    std::lock_guard lock(streamMutex_);
    segmentStart_ = tStart;
    segmentRate_ = dRate;
    return Filter()->ReceiveNewSegment(this, tStart, tStop, dRate);
}

void InputPinBase::Inactive() {
    flushing_ = false;
    endOfStream_ = false;
}

}  // namespace vantaro
