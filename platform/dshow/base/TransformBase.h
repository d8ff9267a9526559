// The base of a filter that turns one stream into another: one input pin "Input",
// one output pin "Output" (a filter may add further outputs of its own), and the
// streaming protocol between them, so that a decoder fills in only its codec work.
//
// What the base does
// ------------------
//  - Types: output pins take and offer types only once the input is connected
//    (VFW_E_NOT_CONNECTED / no types before), since what comes out depends on
//    what goes in. The input's agreed type reaches SetInputType when it connects.
//  - The stream lock: every hook below that touches the stream's state (the
//    codec) runs with it held, so the controlling thread's start and stop never
//    meet the upstream thread's samples, end of stream or flush.
//  - Going active with the input connected, StartStreaming opens the codec for
//    the agreed format; a failure fails the pause. Going inactive, StopStreaming
//    closes it. Samples that arrive while nothing is started are refused
//    (VFW_E_WRONG_STATE).
//  - Each input sample goes to ProcessSample, which pushes what it makes with
//    Output()->Deliver.
//  - End of stream: Drain gives out what the codec still holds, then every
//    output passes end of stream on.
//  - Flush: BeginFlush reaches every output at once (releasing a ProcessSample
//    blocked on a full queue); at EndFlush the codec forgets what it holds
//    (Flush), then every output ends its flush. NewSegment passes to every output.
//
// What a subclass fills in: CheckInputType, CheckOutputType, GetOutputType and,
// as it needs them, SetInputType / ClearInputType, SetOutputType,
// StartStreaming / StopStreaming, ProcessSample, Drain and Flush. The hooks on
// output types get the pin, for a filter with more than one output.
#pragma once

#include "platform/dshow/base/FilterBase.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vantaro {

class TransformBase : public FilterBase {
public:
    // Makes the input pin, for one that answers more than InputPinBase does (extra
    // interfaces); without it the input is a plain InputPinBase.
    using MakeInputPin = std::function<std::unique_ptr<InputPinBase>()>;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;

protected:
    // outputQueue / outputQueueBytes bound the output's queue (OutputPinBase.h).
    TransformBase(const CLSID& clsid, std::size_t outputQueue, std::size_t outputQueueBytes = 0,
                  const MakeInputPin& makeInput = nullptr);

    InputPinBase* Input() const { return input_; }
    OutputPinBase* Output() const { return output_; }

    // ---- types (on the controlling thread, while stopped) ----
    virtual HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) = 0;
    // Only asked once the input is connected.
    virtual HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) = 0;
    // The index-th type `pin` offers (mt not null); VFW_S_NO_MORE_ITEMS past the end.
    // Only asked once the input is connected.
    virtual HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) = 0;
    // The input connected with `mt`; a failure refuses the connection. Stream lock held.
    virtual HRESULT SetInputType(const AM_MEDIA_TYPE& /*mt*/) { return S_OK; }
    // The input disconnected. Stream lock held.
    virtual void ClearInputType() {}
    virtual HRESULT SetOutputType(OutputPinBase* /*pin*/, const AM_MEDIA_TYPE& /*mt*/) { return S_OK; }

    // ---- streaming (stream lock held in each) ----
    // Going active with the input connected. Anything but S_OK leaves the stream
    // unstarted; a failure also fails the pause.
    virtual HRESULT StartStreaming() { return S_OK; }
    // Going inactive, after the outputs have stopped taking samples.
    virtual void StopStreaming() {}
    // One input sample, on the upstream thread.
    virtual HRESULT ProcessSample(const SamplePtr& sample) = 0;
    // End of stream: give out what is still held, before it is passed on.
    virtual void Drain() {}
    // The end of a flush: forget what is held, before the flush is passed on.
    virtual void Flush() {}

    HRESULT OnActive() override;
    void OnInactive() override;

private:
    InputPinBase* input_ = nullptr;
    OutputPinBase* output_ = nullptr;
    std::mutex streamMutex_;
    bool started_ = false;  // StartStreaming succeeded; streamMutex_
};

}  // namespace vantaro
