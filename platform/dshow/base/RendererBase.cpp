/*
 * Takes samples from one input pin through preroll, the wait for their time, and rendering.
 * ReceiveEndOfStream waits for the stop time of the last rendered sample before it signals
 * completion. Reset clears the state these calls share, on going active and after a flush.
 */
#include "platform/dshow/base/RendererBase.h"

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/interfaces/EventCodes.h"

namespace vantaro {

RendererBase::RendererBase(const CLSID& clsid, std::u16string inputName) : FilterBase(clsid) {
    auto input = std::make_unique<InputPinBase>(this, std::move(inputName));
    input_ = input.get();
    AddPin(std::move(input));
}

void RendererBase::Reset() {
    prerolled_ = false;
    completeSent_ = false;
    lastStop_ = kNoTime;
}

HRESULT RendererBase::OnActive() {
    Reset();
    return OnStart();
}

bool RendererBase::IsIntermediate() const {
    return State() == State_Paused && !prerolled_ && input_->IsConnected();
}

void RendererBase::PrerollDone() {
    // The exchange lets only the first call after a Reset signal the change.
    if (!prerolled_.exchange(true)) StateChanged();
}

std::optional<REFERENCE_TIME> RendererBase::DueTime(InputPinBase*, const MediaSample& sample) {
    if (!sample.HasTime()) return std::nullopt;
    return sample.Start();
}

HRESULT RendererBase::ReceiveSample(InputPinBase* pin, const SamplePtr& sample) {
    HRESULT hr = PrepareSample(pin, sample);
    // S_FALSE ends this sample early but is reported as S_OK, since an output pin stops delivering
    // on any other result.
    if (hr == S_FALSE) return S_OK;
    if (FAILED(hr)) return hr;
    // Worked out before PrerollDone sets prerolled_, because Render needs the answer later.
    const bool preroll = State() == State_Paused && !prerolled_;
    if (preroll) Preroll(sample);
    PrerollDone();
    hr = WaitForTurn(pin, std::nullopt);  // held while paused
    if (hr != S_OK) return hr;
    hr = WaitForTurn(pin, DueTime(pin, *sample));
    if (hr != S_OK) return hr;
    hr = Render(pin, sample, preroll);
    if (hr == S_OK && sample->HasTime()) lastStop_ = sample->Stop();
    return hr;
}

HRESULT RendererBase::ReceiveEndOfStream(InputPinBase* pin) {
    OnEndOfStream();
    PrerollDone();
    const REFERENCE_TIME end = lastStop_;
    // If the last sample stopped at 50000000 (5 s), completion waits until then; without a timed
    // sample no time is given.
    HRESULT hr = WaitForTurn(pin, end == kNoTime ? std::nullopt : std::optional<REFERENCE_TIME>(end));
    if (hr != S_OK) return hr;
    if (completeSent_.exchange(true)) return S_OK;
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
    return S_OK;
}

HRESULT RendererBase::ReceiveBeginFlush(InputPinBase*) {
    StateChanged();  // release a held or waiting sample
    return S_OK;
}

HRESULT RendererBase::ReceiveEndFlush(InputPinBase*) {
    Reset();
    OnFlushed();
    StateChanged();
    return S_OK;
}

}  // namespace vantaro
