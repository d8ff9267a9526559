/*
 * Routes type checks, samples and stream notices between the pins and the subclass's hooks. The
 * started_ flag, guarded by streamMutex_, decides whether samples, draining and flushing reach
 * those hooks; OnActive sets it and OnInactive clears it. Samples are processed with the lock
 * held, while end of stream and the end of a flush are passed on after it is released.
 */
#include "platform/dshow/base/TransformBase.h"

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Errors.h"

namespace vantaro {

TransformBase::TransformBase(const CLSID& clsid, std::size_t outputQueue, std::size_t outputQueueBytes,
                             const MakeInputPin& makeInput)
    : FilterBase(clsid) {
    auto input = makeInput ? makeInput() : std::make_unique<InputPinBase>(this, u"Input");
    auto output = std::make_unique<OutputPinBase>(this, u"Output", outputQueue, outputQueueBytes);
    // The plain pointers are taken first because the moves into AddPin leave both unique_ptrs
    // empty.
    input_ = input.get();
    output_ = output.get();
    AddPin(std::move(input));
    AddPin(std::move(output));
}

HRESULT TransformBase::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (pin == input_) return CheckInputType(mt);
    if (!input_->IsConnected()) return VFW_E_NOT_CONNECTED;
    return CheckOutputType(static_cast<OutputPinBase*>(pin), mt);
}

HRESULT TransformBase::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    if (pin == input_ || !input_->IsConnected() || index < 0) return VFW_S_NO_MORE_ITEMS;
    return GetOutputType(static_cast<OutputPinBase*>(pin), index, mt);
}

HRESULT TransformBase::ConnectPin(PinBase* pin, IPin*) {
    if (pin != input_) return SetOutputType(static_cast<OutputPinBase*>(pin), pin->MediaType());
    std::lock_guard lock(streamMutex_);
    return SetInputType(pin->MediaType());
}

void TransformBase::DisconnectPin(PinBase* pin) {
    if (pin != input_) return;
    std::lock_guard lock(streamMutex_);
    ClearInputType();
}

HRESULT TransformBase::OnActive() {
    std::lock_guard lock(streamMutex_);
    if (!input_->IsConnected()) return S_OK;  // nothing to transform
    HRESULT hr = StartStreaming();
    started_ = hr == S_OK;
    return hr;
}

void TransformBase::OnInactive() {
    // Taking the lock waits out a sample still being processed upstream, so StopStreaming cannot
    // run in the middle of it.
    std::lock_guard lock(streamMutex_);
    if (started_) StopStreaming();
    started_ = false;
}

HRESULT TransformBase::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    std::lock_guard lock(streamMutex_);
    if (!started_) return VFW_E_WRONG_STATE;
    return ProcessSample(sample);
}

HRESULT TransformBase::ReceiveEndOfStream(InputPinBase*) {
    {
        std::lock_guard lock(streamMutex_);
        if (started_) Drain();
    }
    HRESULT hr = S_OK;
    for (auto* out : OutputPins()) {
        HRESULT delivered = out->DeliverEndOfStream();
        // A failing output does not keep the others from getting the notice; only the main
        // output's result goes upstream.
        if (out == output_) hr = delivered;
    }
    return hr;
}

HRESULT TransformBase::ReceiveEndFlush(InputPinBase* pin) {
    {
        std::lock_guard lock(streamMutex_);
        // Clearing held data before the outputs end their flush keeps data from before it out of
        // the new stream.
        if (started_) Flush();
    }
    return FilterBase::ReceiveEndFlush(pin);
}

}  // namespace vantaro
