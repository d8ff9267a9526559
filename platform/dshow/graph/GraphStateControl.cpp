/*
 * Takes the filters through stop, pause and run, and keeps the arithmetic that ties stream time to
 * clock time. target_ is the state asked for, not the state reached: WaitFilters polls the filters
 * for that, and a watcher thread finishes what they have not finished in time. A run from stopped
 * goes through PauseFilters, a short wait and StartRunning, the last either at once or on the
 * watcher with runPending_ set. The watcher changes start_, target_ and runPending_ without a
 * lock, so Run, Pause, Stop and Restart join it before they change them.
 */
#include "platform/dshow/graph/GraphStateControl.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/com/ThreadName.h"

#include <chrono>

namespace vantaro {

namespace {

// Stream time 0 is put this far after "now" so that every filter has been told
// to run before its first sample is due.
constexpr REFERENCE_TIME kStartLead = 10 * 10000;
// How long Run from stopped lets the renderers pre-roll before it starts the clock.
constexpr LONG kPrerollWaitMs = 2000;
// How long Run waits for that on the caller's thread (about a frame); the rest
// of the pre-roll is waited for on the watcher thread.
constexpr LONG kCallerWaitMs = 40;

const char* StateName(FILTER_STATE s) {
    return s == State_Running ? "running" : s == State_Paused ? "paused" : "stopped";
}

// Two interface pointers to one COM object may differ, but asking for IUnknown gives the same
// pointer each time, so those are compared. Null equals only null.
bool SameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return a == b;
    ComPtr<IUnknown> ia, ib;
    a->QueryInterface(IUnknown::iid, ia.PutVoid());
    b->QueryInterface(IUnknown::iid, ib.PutVoid());
    return ia.Get() == ib.Get();
}

}  // namespace

GraphStateControl::GraphStateControl(FilterSource filters, ComPtr<EventQueue> events, BuildLog& log)
    : filters_(std::move(filters)), events_(std::move(events)), log_(log) {}

// The watcher uses this object, and destroying a std::thread that is still joinable ends the
// program.
GraphStateControl::~GraphStateControl() { StopWatcher(); }

std::vector<ComPtr<IBaseFilter>> GraphStateControl::Ordered() const { return DownstreamFirst(filters_()); }

// Falls back to the system clock when the graph has no clock or its clock fails, so stream time
// can still be worked out.
REFERENCE_TIME GraphStateControl::Now() const {
    REFERENCE_TIME now = 0;
    if (clock_ && SUCCEEDED(clock_->GetTime(&now))) return now;
    return SystemClock::Now();
}

// Counts filters, not pins: the break makes a renderer with two connected inputs count once. One
// with nothing connected gets no stream and is left out.
int GraphStateControl::RendererCount() const {
    int count = 0;
    for (auto& f : filters_())
        if (IsRenderer(f.Get()))
            for (auto& in : PinsOf(f.Get(), PINDIR_INPUT))
                if (IsConnected(in.Get())) {
                    ++count;
                    break;
                }
    return count;
}

// The first failure ends the loop with the filters further upstream not yet told; Run and Pause
// answer that with Stop(). S_FALSE means that at least one filter did not answer S_OK.
HRESULT GraphStateControl::PauseFilters() {
    HRESULT result = S_OK;
    for (auto& f : Ordered()) {
        HRESULT hr = f->Pause();
        if (FAILED(hr)) {
            log_.Write("Pause failed at filter " + Narrow(NameOf(f.Get())) + ": " + HResultText(hr));
            return hr;
        }
        if (hr != S_OK) result = S_FALSE;
    }
    return result;
}

// Every filter gets the same start, which is what keeps their stream times in step.
HRESULT GraphStateControl::RunFilters(REFERENCE_TIME start) {
    HRESULT result = S_OK;
    for (auto& f : Ordered()) {
        HRESULT hr = f->Run(start);
        if (FAILED(hr)) {
            log_.Write("Run failed at filter " + Narrow(NameOf(f.Get())) + ": " + HResultText(hr));
            return hr;
        }
        if (hr != S_OK) result = S_FALSE;
    }
    return result;
}

// A failure is logged and the loop goes on, so one filter's refusal does not leave the others
// running.
void GraphStateControl::StopFilters() {
    for (auto& f : Ordered()) {
        HRESULT hr = f->Stop();
        if (FAILED(hr)) log_.Write("Stop failed at filter " + Narrow(NameOf(f.Get())) + ": " + HResultText(hr));
    }
}

HRESULT GraphStateControl::WaitFilters(LONG msTimeout) {
    using Clock = std::chrono::steady_clock;
    // One deadline is shared by all filters: of 40 ms, a first filter that takes 30 leaves 10 for
    // the next. Once it has passed, the rest are polled with a zero wait.
    auto deadline = Clock::now() + std::chrono::milliseconds(msTimeout < 0 ? 0 : msTimeout);
    // A live source gives nothing while paused: the renderers cannot pre-roll, so
    // the graph is as paused as it gets and nothing is waited for.
    if (HasLiveSource()) return VFW_S_CANT_CUE;
    HRESULT result = S_OK;
    for (auto& f : filters_()) {
        // Stands for a negative msTimeout: the Win32 value for an infinite wait.
        DWORD wait = 0xFFFFFFFFu;
        if (msTimeout >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<DWORD>(left) : 0;
        }
        FILTER_STATE state;
        HRESULT hr = f->GetState(wait, &state);
        if (FAILED(hr)) return hr;
        // An intermediate filter outranks one that cannot cue, in whichever order they come,
        // because VFW_S_CANT_CUE replaces only S_OK.
        if (hr == VFW_S_STATE_INTERMEDIATE)
            result = VFW_S_STATE_INTERMEDIATE;
        else if (hr == VFW_S_CANT_CUE && result == S_OK)
            result = VFW_S_CANT_CUE;
    }
    return result;
}

bool GraphStateControl::HasLiveSource() const {
    if (target_ == State_Stopped) return false;
    for (auto& f : filters_()) {
        FILTER_STATE state;
        if (f->GetState(0, &state) == VFW_S_CANT_CUE) return true;
    }
    return false;
}

HRESULT GraphStateControl::Pause() {
    if (target_ == State_Paused) return S_OK;
    StopWatcher();
    // Nothing has to be paused here, and pausedStreamTime_ is still the 0 that Run set, so a later
    // Run starts from the beginning.
    if (runPending_) {
        // The run never started: the filters are still paused where they were.
        runPending_ = false;
        target_ = State_Paused;
        log_.Write("Pausing the graph (before it started running)");
        if (WaitFilters(0) == S_OK) {
            events_->Notify(EC_PAUSED, S_OK, 0);
            return S_OK;
        }
        StartWatcher();
        return S_FALSE;
    }
    if (target_ == State_Stopped) {
        if (!explicitClock_) UseClock(DefaultClock());
        pausedStreamTime_ = 0;
    } else {
        // With start_ at 1,100,000 and the clock at 51,100,000, the stream has reached 50,000,000
        // units of 100 ns, or 5 s.
        pausedStreamTime_ = Now() - start_;
    }
    log_.Write(std::string("Pausing the graph (from ") + StateName(target_) + ")");
    HRESULT hr = PauseFilters();
    if (FAILED(hr)) {
        Stop();
        return hr;
    }
    // Set before WaitFilters, because HasLiveSource answers false without asking any filter while
    // the target is stopped.
    target_ = State_Paused;
    const HRESULT settled = WaitFilters(0);
    // A graph that cannot cue counts as paused, since waiting longer would bring nothing. In the
    // remaining cases the watcher raises EC_PAUSED later, so it is not raised here.
    if ((hr == S_OK && settled == S_OK) || settled == VFW_S_CANT_CUE) {
        events_->Notify(EC_PAUSED, S_OK, 0);
        return S_OK;
    }
    StartWatcher();
    return S_FALSE;
}

HRESULT GraphStateControl::Run() {
    if (target_ == State_Running) return S_OK;
    StopWatcher();
    if (target_ == State_Stopped) {
        // The clock is picked only on leaving the stopped state, and before the filters pause, so
        // they have it when they are told to run.
        if (!explicitClock_) UseClock(DefaultClock());
        pausedStreamTime_ = 0;
        HRESULT hr = PauseFilters();
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
        // Needed before the wait, for the live source check in WaitFilters. A live source answers
        // VFW_S_CANT_CUE, which passes the test below and runs the graph at once.
        target_ = State_Paused;
        if (FAILED(hr = WaitFilters(kCallerWaitMs))) {
            Stop();
            return hr;
        }
        if (hr == VFW_S_STATE_INTERMEDIATE) {
            // Still filling: the watcher starts the graph once the renderers are
            // ready (or after kPrerollWaitMs); until then the state is on its way.
            target_ = State_Running;
            // Set before the thread exists, because StartRunning clears it there; set afterwards,
            // it could stay true for a graph already running.
            runPending_ = true;
            StartWatcher(true);
            return S_FALSE;
        }
    }
    // A paused graph comes straight here, whether or not its pre-roll has finished.
    HRESULT hr = StartRunning();
    if (FAILED(hr)) {
        Stop();
        return hr;
    }
    if (hr == S_OK && WaitFilters(0) == S_OK) return S_OK;
    return S_FALSE;
}

HRESULT GraphStateControl::StartRunning() {
    runPending_ = false;
    // Moves the start back by the stream time already played. With the clock at 200,000,000 and
    // 50,000,000 played, start_ is 150,100,000, so the stream goes on from 5 s when the clock
    // reaches 200,100,000, which is 10 ms from now.
    start_ = Now() - pausedStreamTime_ + kStartLead;
    // Done before any filter runs, so a stream that ends at once finds the count in place.
    events_->Arm(RendererCount());
    log_.Write("Running the graph");
    HRESULT hr = RunFilters(start_);
    if (SUCCEEDED(hr)) target_ = State_Running;
    return hr;
}

HRESULT GraphStateControl::Stop() {
    // Joined first, or a waiting watcher could run the filters after they were stopped.
    StopWatcher();
    if (target_ != State_Stopped) log_.Write("Stopping the graph");
    // Told even when the target is already stopped: Run and Pause call Stop to undo a pause that
    // failed part way, before target_ has changed.
    StopFilters();
    events_->Disarm();
    runPending_ = false;
    target_ = State_Stopped;
    pausedStreamTime_ = 0;
    return S_OK;
}

HRESULT GraphStateControl::GetState(LONG msTimeout, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    *state = target_;
    return WaitFilters(msTimeout);
}

HRESULT GraphStateControl::Restart(const std::function<HRESULT()>& change) {
    if (target_ == State_Stopped) return change();
    StopWatcher();
    const bool pending = runPending_;  // a run not started yet: start it now, armed
    // With a run still pending the filters have only been paused, so there is nothing to pause
    // again.
    if (target_ == State_Running && !pending) PauseFilters();
    runPending_ = false;
    HRESULT hr = change();
    events_->ResetCompletion();
    // The change begins a new segment, so the next StartRunning must count from 0 and not from the
    // old position.
    pausedStreamTime_ = 0;
    if (target_ == State_Running) {
        HRESULT run = S_OK;
        // A pending run has not armed the completion count yet, so it needs all of StartRunning; a
        // graph that was running only needs a new start time.
        if (pending) {
            run = StartRunning();
        } else {
            start_ = Now() + kStartLead;
            run = RunFilters(start_);
        }
        // The filters run again even when change failed, and its failure is reported ahead of one
        // from running.
        if (FAILED(run) && SUCCEEDED(hr)) hr = run;
    }
    return hr;
}

// ---- clock -----------------------------------------------------------------

ComPtr<IReferenceClock> GraphStateControl::DefaultClock() {
    ComPtr<IReferenceClock> fallback;
    for (auto& f : filters_()) {
        ComPtr<IReferenceClock> clock;
        if (FAILED(QueryInterfaceAs(f.Get(), clock.Put())) || !clock) continue;
        // The first renderer with a clock wins at once; the first clock of another kind of filter
        // is kept in case no renderer has one.
        if (IsRenderer(f.Get())) return clock;
        if (!fallback) fallback = clock;
    }
    if (fallback) return fallback;
    // Made once and kept, so that UseClock sees the same pointer on the next run and does not
    // announce a change.
    if (!systemClock_) systemClock_ = MakeCom<SystemClock>();
    return systemClock_;
}

void GraphStateControl::UseClock(ComPtr<IReferenceClock> clock) {
    if (clock.Get() == clock_.Get()) return;
    clock_ = std::move(clock);
    for (auto& f : filters_()) f->SetSyncSource(clock_.Get());
    log_.Write(clock_ ? "Reference clock set" : "Reference clock removed: the graph runs as fast as it can");
    events_->Notify(EC_CLOCK_CHANGED, 0, 0);
}

HRESULT GraphStateControl::SetSyncSource(IReferenceClock* clock) {
    if (target_ != State_Stopped) return VFW_E_NOT_STOPPED;
    // Set for a null clock too, which keeps Run and Pause from putting a default clock in its
    // place.
    explicitClock_ = true;
    UseClock(ComPtr<IReferenceClock>(clock));
    return S_OK;
}

HRESULT GraphStateControl::GetSyncSource(IReferenceClock** clock) {
    if (!clock) return E_POINTER;
    return clock_.CopyTo(clock);
}

HRESULT GraphStateControl::SetDefaultSyncSource() {
    if (target_ != State_Stopped) return VFW_E_NOT_STOPPED;
    explicitClock_ = false;
    UseClock(DefaultClock());
    return S_OK;
}

void GraphStateControl::FilterAdded(IBaseFilter* filter) {
    if (clock_) filter->SetSyncSource(clock_.Get());
}

void GraphStateControl::FilterRemoving(IBaseFilter* filter) {
    filter->SetSyncSource(nullptr);
    // The clock is held as IReferenceClock and the filter as IBaseFilter, so their addresses may
    // differ for one object.
    if (clock_ && SameObject(clock_.Get(), filter)) {
        clock_ = nullptr;
        // The others have to let go of the clock too, because it leaves with its filter, which was
        // told above.
        for (auto& f : filters_())
            if (f.Get() != filter) f->SetSyncSource(nullptr);
        // The choice goes with the clock, so the next start from stopped picks a default.
        if (explicitClock_) explicitClock_ = false;
        events_->Notify(EC_CLOCK_CHANGED, 0, 0);
    }
}

// ---- pause completion ------------------------------------------------------

void GraphStateControl::StartWatcher(bool thenRun) {
    StopWatcher();
    cancelWatch_ = false;
    // The thread has its own copies of the filter list and the event queue, whose references last
    // as long as it polls.
    watcher_ = std::thread([this, thenRun, filters = filters_(), events = events_] {
        NameThisThread("graph-watch");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrerollWaitMs);
        while (!cancelWatch_) {
            bool done = true;
            for (auto& f : filters) {
                FILTER_STATE state;
                // Short waits let cancelWatch_ be looked at often, so a join does not hang on a
                // filter that never settles. A filter that fails or cannot cue counts as done.
                if (f->GetState(20, &state) == VFW_S_STATE_INTERMEDIATE) {
                    done = false;
                    break;
                }
            }
            // A run goes ahead after kPrerollWaitMs even if filters are still filling; a pause is
            // waited for without limit until cancelled.
            if (thenRun && !done && std::chrono::steady_clock::now() < deadline) continue;
            if (!done && !thenRun) continue;
            if (cancelWatch_) return;
            if (!thenRun) {
                events->Notify(EC_PAUSED, S_OK, 0);
                return;
            }
            // The application's thread joins this thread before it changes the
            // state again, so the graph is ours until we return.
            HRESULT hr = StartRunning();
            // Reported as an event because Run has already returned. Stop() cannot be called from
            // here, as it would join this very thread.
            if (FAILED(hr)) {
                log_.Write("Running the graph failed: " + HResultText(hr));
                events->Notify(EC_ERRORABORT, hr, 0);
            }
            return;
        }
    });
}

void GraphStateControl::StopWatcher() {
    // The flag has to be set before the join, or the join could wait for a pause that never
    // completes.
    cancelWatch_ = true;
    if (watcher_.joinable()) watcher_.join();
}

}  // namespace vantaro
