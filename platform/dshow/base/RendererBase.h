// The base of a renderer: a filter at the end of a stream that shows or plays each
// sample when it is due. It carries a renderer's streaming protocol once:
//  - pre-roll: pausing with no sample yet is an intermediate state (GetState answers
//    VFW_S_STATE_INTERMEDIATE) until the first sample arrives or the stream ends;
//    that sample is handed to Preroll and held while the filter stays paused;
//  - timing: running, each sample waits on the reference clock until its stream
//    time (DueTime) and is then handed to Render; without a clock it goes at once.
//    A stop, a pause or a flush cuts the wait short;
//  - end of stream: EC_COMPLETE (param2 this filter) goes to the graph once a run,
//    after the last sample's stop time has come;
//  - flushing: BeginFlush releases a held or waiting sample; EndFlush forgets the
//    stream's end and the last stop time, and a paused renderer pre-rolls again
//    (the first sample after the flush is shown, as after a seek).
// A new run (stopped -> paused) starts the same way.
//
// The renderer has one rendered input pin, made here. A subclass fills in what it
// draws or plays: PrepareSample (optional work before pre-roll and waiting),
// Preroll (what a paused renderer shows), DueTime (when a sample is due) and Render.
// All these run on the streaming thread, one sample at a time; they never throw.
#pragma once

#include "platform/dshow/base/FilterBase.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string>

namespace vantaro {

class RendererBase : public FilterBase {
public:
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveBeginFlush(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;

protected:
    RendererBase(const CLSID& clsid, std::u16string inputName);

    InputPinBase* RenderedInput() const { return input_; }
    // Whether the first sample of this run (or since the last flush) has come.
    bool Prerolled() const { return prerolled_.load(); }

    // ---- what a renderer fills in ----
    // Before pre-roll and waiting: S_OK goes on; S_FALSE means the sample is taken
    // here and needs no waiting or rendering (or is to be skipped): it neither ends
    // pre-roll nor counts as the stream's last sample. A failure goes upstream.
    virtual HRESULT PrepareSample(InputPinBase* /*pin*/, const SamplePtr& /*sample*/) { return S_OK; }
    // Paused and pre-rolling: show the sample now (the picture a paused graph shows).
    virtual void Preroll(const SamplePtr& /*sample*/) {}
    // The stream time the sample is due at; nullopt: at once.
    virtual std::optional<REFERENCE_TIME> DueTime(InputPinBase* pin, const MediaSample& sample);
    // The sample's turn has come. `prerolled` says Preroll has already shown it.
    // S_OK, or S_FALSE / VFW_E_WRONG_STATE when a flush or stop cut it short.
    virtual HRESULT Render(InputPinBase* pin, const SamplePtr& sample, bool prerolled) = 0;
    // At end of stream, before waiting for the last sample's time.
    virtual void OnEndOfStream() {}
    // After a flush ended, once the base has reset pre-roll and end of stream.
    virtual void OnFlushed() {}
    // Stopped -> paused, once the base has reset pre-roll and end of stream.
    virtual HRESULT OnStart() { return S_OK; }

    HRESULT OnActive() final;
    bool IsIntermediate() const override;

private:
    static constexpr REFERENCE_TIME kNoTime = std::numeric_limits<REFERENCE_TIME>::min();

    void Reset();
    void PrerollDone();

    InputPinBase* input_ = nullptr;
    std::atomic<bool> prerolled_{false};
    std::atomic<bool> completeSent_{false};
    std::atomic<REFERENCE_TIME> lastStop_{kNoTime};  // of the last sample rendered
};

}  // namespace vantaro
