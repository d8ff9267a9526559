/*
 * Carries a filter through stopped, paused and running, keeps its clock, graph and pins, and by
 * default passes stream events on to its output pins. One mutex serialises state changes, while
 * another guards the condition that streaming threads and GetState wait on. Stream time is the
 * clock's time minus the start given to Run. Clock, graph and pin list have their own locks, held
 * just long enough to copy or replace values, or to fill in the filter's info.
 */
#include "platform/dshow/base/FilterBase.h"

#include "platform/dshow/base/EnumPins.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"

#include <algorithm>
#include <cstring>

namespace vantaro {

FilterBase::FilterBase(const CLSID& clsid) : clsid_(clsid) {}

// Defined here because destroying the pin list needs the complete pin type, which the header only
// declares.
FilterBase::~FilterBase() = default;

void FilterBase::Shutdown() { Stop(); }

HRESULT FilterBase::GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = clsid_;
    return S_OK;
}

void FilterBase::SetState(FILTER_STATE state) {
    {
        // Changed under the mutex so that a waiter cannot test the old state, miss the
        // notification and then sleep.
        std::lock_guard lock(stateMutex_);
        state_ = state;
    }
    stateChanged_.notify_all();
}

void FilterBase::StateChanged() {
    { std::lock_guard lock(stateMutex_); }
    stateChanged_.notify_all();
}

HRESULT FilterBase::Stop() {
    std::lock_guard control(controlMutex_);
    if (state_ == State_Stopped) return S_OK;
    // The state changes first so that threads in WaitForTurn wake and give up; otherwise joining
    // them in OnInactive could block.
    SetState(State_Stopped);
    // Closing the output queues first releases our own producers blocked on them.
    for (auto* pin : OutputPins()) pin->Inactive();
    OnInactive();
    for (auto* pin : InputPins()) pin->Inactive();
    StateChanged();
    return S_OK;
}

HRESULT FilterBase::Pause() {
    std::lock_guard control(controlMutex_);
    FILTER_STATE old = state_;
    if (old == State_Stopped) {
        SetState(State_Paused);
        // Outputs are started before OnActive because the threads it starts may deliver at once.
        for (auto* pin : OutputPins()) pin->Active();
        HRESULT hr = OnActive();
        if (FAILED(hr)) {
            // A failed start is undone in the same order as in Stop, leaving the filter stopped.
            SetState(State_Stopped);
            for (auto* pin : OutputPins()) pin->Inactive();
            OnInactive();
            for (auto* pin : InputPins()) pin->Inactive();
            return hr;
        }
    } else if (old == State_Running) {
        SetState(State_Paused);
        HRESULT hr = OnPause();
        if (FAILED(hr)) return hr;
    }
    // IsIntermediate must be called with this mutex held. S_FALSE means paused but still
    // pre-rolling.
    std::lock_guard lock(stateMutex_);
    return IsIntermediate() ? S_FALSE : S_OK;
}

HRESULT FilterBase::Run(REFERENCE_TIME tStart) {
    // A stopped filter goes through Pause so that its pins and threads are started. Pause takes
    // controlMutex_ itself, and the mutex is not recursive, so it is locked here only afterwards.
    if (state_ == State_Stopped) {
        HRESULT hr = Pause();
        if (FAILED(hr)) return hr;
    }
    std::lock_guard control(controlMutex_);
    // Stored before the state turns to running, so that a streaming thread that sees running does
    // not compute stream time from the previous start.
    start_ = tStart;
    if (state_ != State_Running) SetState(State_Running);
    HRESULT hr = OnRun(tStart);
    StateChanged();
    return hr;
}

HRESULT FilterBase::GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) {
    if (!State) return E_POINTER;
    std::unique_lock lock(stateMutex_);
    // Stopped counts as settled whatever IsIntermediate says, so a caller waiting for pre-roll is
    // released by Stop.
    auto settled = [&] { return !IsIntermediate() || state_ == State_Stopped; };
    if (!settled() && dwMilliSecsTimeout > 0) {
        // All bits set means wait without limit; 0 skips the wait and just reports.
        if (dwMilliSecsTimeout == static_cast<DWORD>(-1)) {
            stateChanged_.wait(lock, settled);
        } else {
            stateChanged_.wait_for(lock, std::chrono::milliseconds(dwMilliSecsTimeout), settled);
        }
    }
    *State = state_;
    return settled() ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

HRESULT FilterBase::SetSyncSource(IReferenceClock* pClock) {
    // A filter that is its own clock (the audio renderer) must not count a
    // reference to itself, or it would never be freed.
    IReferenceClock* self = nullptr;
    if (pClock && SUCCEEDED(QueryInterface(IReferenceClock::iid, reinterpret_cast<void**>(&self)))) {
        // Released at once; the pointer stays valid because it belongs to this very object.
        self->Release();
        ComPtr<IUnknown> a;
        ComPtr<IUnknown> b;
        pClock->QueryInterface(IUnknown::iid, a.PutVoid());
        self->QueryInterface(IUnknown::iid, b.PutVoid());
        // Two interface pointers of one object may differ, but COM gives an object a single
        // IUnknown, so only those can be compared. A filter that has a clock but was given another
        // one counts the reference as usual.
        if (a.Get() != b.Get()) self = nullptr;
    }
    {
        std::lock_guard lock(clockMutex_);
        selfClock_ = self;
        clock_ = self ? nullptr : pClock;
    }
    OnClockChanged();
    StateChanged();
    return S_OK;
}

HRESULT FilterBase::GetSyncSource(IReferenceClock** pClock) {
    if (!pClock) return E_POINTER;
    return Clock().CopyTo(pClock);
}

ComPtr<IReferenceClock> FilterBase::Clock() const {
    std::lock_guard lock(clockMutex_);
    return selfClock_ ? ComPtr<IReferenceClock>(selfClock_) : clock_;
}

bool FilterBase::StreamTime(REFERENCE_TIME* now) const {
    ComPtr<IReferenceClock> clock = Clock();
    if (!clock || state_ != State_Running) return false;
    REFERENCE_TIME t = 0;
    if (FAILED(clock->GetTime(&t))) return false;
    *now = t - start_;
    return true;
}

HRESULT FilterBase::WaitForTurn(InputPinBase* pin, std::optional<REFERENCE_TIME> due) {
    // Each change of state goes round again: a sample held in pause is timed only once running,
    // against the start of that run, and a pause during the timed wait holds it again.
    for (;;) {
        if (State() == State_Stopped) return VFW_E_WRONG_STATE;
        if (pin->IsFlushing()) return S_FALSE;
        if (State() == State_Paused) {
            WaitUntil(std::nullopt, [&] { return State() != State_Paused || pin->IsFlushing(); });
            continue;
        }
        // Without a due time or a clock there is nothing to wait for, so the sample goes out at
        // once.
        if (!due || !Clock()) return S_OK;
        bool interrupted = WaitUntil(due, [&] { return State() != State_Running || pin->IsFlushing(); });
        if (!interrupted) return S_OK;
    }
}

bool FilterBase::WaitUntil(std::optional<REFERENCE_TIME> streamTime, const std::function<bool()>& done) {
    // The clock is read again at least this often, as it need not keep the machine's
    // pace (one steered toward the sound heard, one set by hand). The wait for a
    // picture (down to 24 a second) or a block of sound is shorter, so it is taken
    // in one sleep: a shorter slice woke the streaming thread twice per sample.
    constexpr REFERENCE_TIME kSlice = 50 * 10000;
    for (;;) {
        REFERENCE_TIME now = 0;
        // Read before the state mutex is taken, so that the clock is not called with that mutex
        // held.
        bool timed = streamTime && StreamTime(&now);
        std::unique_lock lock(stateMutex_);
        // Tested before the time, so a flush or stop wins even when the sample is already due.
        if (done()) return true;
        if (timed && now >= *streamTime) return false;
        // Units of 100 ns, divided by 10 for microseconds: 400,000 left is one sleep of 40 ms,
        // while 1,200,000 left sleeps at most 50 ms and then reads the clock again.
        REFERENCE_TIME wait = timed ? std::min(*streamTime - now, kSlice) : kSlice;
        stateChanged_.wait_for(lock, std::chrono::microseconds(wait / 10));
    }
}

void FilterBase::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    ComPtr<IMediaEventSink> sink;
    {
        std::lock_guard lock(graphMutex_);
        sink = sink_;  // held only for this call
    }
    // Called after graphMutex_ is released, so a sink that asks for the filter's name or info does
    // not deadlock.
    if (sink) sink->Notify(code, param1, param2);
}

std::u16string FilterBase::Name() const {
    std::lock_guard lock(graphMutex_);
    return name_;
}

HRESULT FilterBase::EnumPins(IEnumPins** ppEnum) {
    if (!ppEnum) return E_POINTER;
    std::vector<ComPtr<IPin>> pins;
    // Each entry counts a reference, so the enumerator's pins are held independently of the
    // caller.
    for (auto* pin : Pins()) pins.emplace_back(static_cast<IPin*>(pin));
    *ppEnum = MakeCom<vantaro::EnumPins>(std::move(pins)).Detach();
    return S_OK;
}

HRESULT FilterBase::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (!Id || !ppPin) return E_POINTER;
    *ppPin = nullptr;
    for (auto* pin : Pins()) {
        // The pin's name serves as its id, and the first match is returned with a reference for
        // the caller.
        if (pin->Name() == WideView(Id)) {
            *ppPin = pin;
            pin->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterBase::QueryFilterInfo(FILTER_INFO* pInfo) {
    if (!pInfo) return E_POINTER;
    std::lock_guard lock(graphMutex_);
    // Longer names are cut to leave room for the terminator, which the zeroed array supplies.
    std::size_t n = std::min<std::size_t>(name_.size(), MAX_FILTER_NAME - 1);
    std::memset(pInfo->achName, 0, sizeof(pInfo->achName));
    std::memcpy(pInfo->achName, name_.data(), n * sizeof(WCHAR));
    pInfo->pGraph = graph_;
    // The filter's own graph pointer is not counted, but the one handed out is, so the caller must
    // release it.
    if (graph_) graph_->AddRef();
    return S_OK;
}

HRESULT FilterBase::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    IMediaEventSink* sink = nullptr;
    // A counted sink would form a cycle with the graph that owns this filter. The raw pointer
    // lasts until the graph calls again with null, which clears graph, sink and name.
    if (pGraph && SUCCEEDED(QueryInterfaceAs(pGraph, &sink))) sink->Release();  // keep no reference
    std::lock_guard lock(graphMutex_);
    graph_ = pGraph;
    sink_ = pGraph ? sink : nullptr;
    name_ = pGraph && pName ? std::u16string(WideView(pName)) : std::u16string();
    return S_OK;
}

HRESULT FilterBase::QueryVendorInfo(LPWSTR* pVendorInfo) {
    if (!pVendorInfo) return E_POINTER;
    *pVendorInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT FilterBase::GetPinType(PinBase*, int, AM_MEDIA_TYPE*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT FilterBase::ConnectPin(PinBase*, IPin*) { return S_OK; }

void FilterBase::DisconnectPin(PinBase*) {}

// A filter that takes input must override this; the default refuses the sample.
HRESULT FilterBase::ReceiveSample(InputPinBase*, const SamplePtr&) { return E_UNEXPECTED; }

HRESULT FilterBase::ReceiveEndOfStream(InputPinBase*) {
    // With no output pins this does nothing and still succeeds, so a renderer overrides it to act
    // on the end of the stream.
    for (auto* out : OutputPins()) out->DeliverEndOfStream();
    return S_OK;
}

HRESULT FilterBase::ReceiveBeginFlush(InputPinBase*) {
    for (auto* out : OutputPins()) out->DeliverBeginFlush();
    return S_OK;
}

HRESULT FilterBase::ReceiveEndFlush(InputPinBase*) {
    for (auto* out : OutputPins()) out->DeliverEndFlush();
    return S_OK;
}

HRESULT FilterBase::ReceiveNewSegment(InputPinBase*, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    for (auto* out : OutputPins()) out->DeliverNewSegment(start, stop, rate);
    return S_OK;
}

void FilterBase::AddPin(std::unique_ptr<PinBase> pin) {
    std::lock_guard lock(pinsMutex_);
    pins_.push_back(std::move(pin));
}

void FilterBase::RemovePins() {
    std::lock_guard lock(pinsMutex_);
    pins_.clear();
}

// Returns a copy so that callers can call into pins without holding pinsMutex_. The pointers are
// not counted and are valid only until RemovePins.
std::vector<PinBase*> FilterBase::Pins() const {
    std::lock_guard lock(pinsMutex_);
    std::vector<PinBase*> out;
    for (auto& pin : pins_) out.push_back(pin.get());
    return out;
}

std::vector<OutputPinBase*> FilterBase::OutputPins() const {
    std::vector<OutputPinBase*> out;
    for (auto* pin : Pins())
        if (pin->Direction() == PINDIR_OUTPUT) out.push_back(static_cast<OutputPinBase*>(pin));
    return out;
}

std::vector<InputPinBase*> FilterBase::InputPins() const {
    std::vector<InputPinBase*> out;
    for (auto* pin : Pins())
        if (pin->Direction() == PINDIR_INPUT) out.push_back(static_cast<InputPinBase*>(pin));
    return out;
}

}  // namespace vantaro
