// The base of every filter of ours: state (stopped, paused, running), reference
// clock and stream-time start, membership of a graph, pins and event reporting.
//
// What a filter subclass implements
// ---------------------------------
//  - Its pins: construct InputPinBase / OutputPinBase objects and hand them to
//    AddPin (usually in the constructor; a source adds them when it loads a file).
//  - Media types, per pin: CheckPinType (is this type acceptable on that pin?)
//    and, for pins that propose types, GetPinType (the i-th preferred type).
//    ConnectPin / DisconnectPin hear about connections made and broken; the
//    agreed type is then pin->MediaType().
//  - Streaming, for input pins: ReceiveSample, and where the default (pass to
//    every output pin) does not fit, ReceiveEndOfStream, ReceiveBeginFlush,
//    ReceiveEndFlush, ReceiveNewSegment. These run on the upstream worker thread;
//    BeginFlush may come on any thread while ReceiveSample is blocked and must
//    release it. Push results with OutputPinBase::Deliver...; never throw.
//  - State hooks, all on the controlling thread: OnActive (stopped -> paused:
//    start own threads), OnInactive (-> stopped: stop and join them), OnRun and
//    OnPause (paused <-> running). The base has already changed state_ and
//    started (or closed) the output pins' workers when they are called.
//  - Renderers: IsIntermediate (still pre-rolling in pause) and a call to
//    StateChanged when that ends; waits for the sample time use WaitUntil.
//  - Nothing for shutting down: filters are made with MakeFilter<T>
//    (MakeFilter.h), whose final type stops the filter and drops its pins
//    before T's destructor runs, so threads stop while the subclass still exists.
//
// Threads: Stop/Pause/Run come from the controlling (GUI) thread and never wait
// for a streaming thread except to join it after telling it to end. Streaming
// threads read state through the accessors below, which are thread-safe.
//
// Connected filters hold references to each other through their pins; the graph
// breaks the connections (Disconnect on both pins) before it lets filters go.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/base/MediaSample.h"
#include "platform/com/ComObject.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

class PinBase;
class InputPinBase;
class OutputPinBase;

class FilterBase : public ComObject<IBaseFilter> {
public:
    // IPersist
    HRESULT GetClassID(CLSID* pClassID) override;
    // IMediaFilter
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME tStart) override;
    HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
    HRESULT SetSyncSource(IReferenceClock* pClock) override;
    HRESULT GetSyncSource(IReferenceClock** pClock) override;
    // IBaseFilter
    HRESULT EnumPins(IEnumPins** ppEnum) override;
    HRESULT FindPin(LPCWSTR Id, IPin** ppPin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* pInfo) override;
    HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    HRESULT QueryVendorInfo(LPWSTR* pVendorInfo) override;

    // ---- for pins and streaming threads (thread-safe) ----
    FILTER_STATE State() const { return state_.load(); }
    ComPtr<IReferenceClock> Clock() const;
    REFERENCE_TIME StartTime() const { return start_.load(); }
    // The current stream time (clock time minus the run start). False without a
    // clock or when not running.
    bool StreamTime(REFERENCE_TIME* now) const;
    // Reports an event to the graph's event sink; dropped when not in a graph.
    void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    // The name given by the graph ("" when in none).
    std::u16string Name() const;

    // ---- pin hooks (see above) ----
    virtual HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) = 0;
    // S_OK with *mt filled (caller frees with FreeMediaType), VFW_S_NO_MORE_ITEMS past the end.
    virtual HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt);
    virtual HRESULT ConnectPin(PinBase* pin, IPin* peer);
    virtual void DisconnectPin(PinBase* pin);
    virtual HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample);
    virtual HRESULT ReceiveEndOfStream(InputPinBase* pin);
    virtual HRESULT ReceiveBeginFlush(InputPinBase* pin);
    virtual HRESULT ReceiveEndFlush(InputPinBase* pin);
    virtual HRESULT ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

protected:
    explicit FilterBase(const CLSID& clsid);
    ~FilterBase() override;

    // ---- state hooks (see above) ----
    virtual HRESULT OnActive() { return S_OK; }
    virtual void OnInactive() {}
    virtual HRESULT OnRun(REFERENCE_TIME /*tStart*/) { return S_OK; }
    virtual HRESULT OnPause() { return S_OK; }
    // Called with StateMutex() held; must not take it.
    virtual bool IsIntermediate() const { return false; }
    virtual void OnClockChanged() {}

    // Stops the filter; the final type MakeFilter makes calls this first.
    void Shutdown();

    void AddPin(std::unique_ptr<PinBase> pin);
    // Drops every pin; only while stopped and unconnected.
    void RemovePins();
    std::vector<PinBase*> Pins() const;
    std::vector<OutputPinBase*> OutputPins() const;
    std::vector<InputPinBase*> InputPins() const;

    // Wakes everything waiting on the state (GetState, WaitUntil): call after
    // changing a condition they wait for (pre-roll done, flushing, new sample).
    void StateChanged();
    std::mutex& StateMutex() const { return stateMutex_; }
    // Waits until done() holds (checked with StateMutex held) or, when a clock
    // is set and the filter runs, until the stream time reaches streamTime.
    // Returns true when done() ended the wait, false when the time came.
    // Without a clock or a stream time (nullopt) it waits only for done().
    bool WaitUntil(std::optional<REFERENCE_TIME> streamTime, const std::function<bool()>& done);
    // For renderers: holds a sample on `pin` while paused and, running with a
    // clock, until its stream time `due`. S_OK when it is the sample's turn,
    // S_FALSE when a flush drops it, VFW_E_WRONG_STATE once stopped.
    HRESULT WaitForTurn(InputPinBase* pin, std::optional<REFERENCE_TIME> due);

private:
    // Filled in only by the final type of MakeFilter.h, so that every filter is made there.
    virtual void MadeByMakeFilter() = 0;

    void SetState(FILTER_STATE state);

    const CLSID clsid_;
    std::mutex controlMutex_;              // serialises Stop/Pause/Run
    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    std::atomic<FILTER_STATE> state_{State_Stopped};
    std::atomic<REFERENCE_TIME> start_{0};

    mutable std::mutex clockMutex_;
    ComPtr<IReferenceClock> clock_;
    IReferenceClock* selfClock_ = nullptr;  // set when the clock is this filter: not counted

    mutable std::mutex graphMutex_;
    IFilterGraph* graph_ = nullptr;        // not counted: the graph owns us
    IMediaEventSink* sink_ = nullptr;      // not counted, valid while in the graph
    std::u16string name_;

    mutable std::mutex pinsMutex_;
    std::vector<std::unique_ptr<PinBase>> pins_;
};

}  // namespace vantaro
