// Running a graph: the state every filter is told (renderers first, then
// upstream), the reference clock the filters share and the stream time start.
//
// Pause pre-rolls: the filters answer at once and may still be filling; while
// they do, Pause and Run answer S_FALSE and GetState VFW_S_STATE_INTERMEDIATE
// with the target state. EC_PAUSED is raised when a pause has completed.
// Run from stopped pauses first and gives the renderers a short while to
// pre-roll, so that the clock starts with pictures and sound ready. The
// caller waits for that about a frame at most: when the renderers are not ready
// by then, Run answers S_FALSE (GetState: State_Running with
// VFW_S_STATE_INTERMEDIATE) and the watcher thread starts the graph as soon as
// they are (at most 2 s later), raising EC_ERRORABORT should that fail.
//
// The clock: unless the application chose one (SetSyncSource, null meaning no
// clock: as fast as possible), a renderer's clock (the audio renderer's) when
// the graph leaves the stopped state, else a system clock. Every change raises
// EC_CLOCK_CHANGED.
//
// Used on the application's thread only; a watcher thread of its own waits for
// a pause to complete, or a run to be ready to start. Every change of state
// cancels and joins the watcher first.
#pragma once

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/graph/EventQueue.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace vantaro {

class GraphStateControl {
public:
    using FilterSource = std::function<std::vector<ComPtr<IBaseFilter>>()>;
    GraphStateControl(FilterSource filters, ComPtr<EventQueue> events, BuildLog& log);
    ~GraphStateControl();
    GraphStateControl(const GraphStateControl&) = delete;
    GraphStateControl& operator=(const GraphStateControl&) = delete;

    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    // The target state in *state; VFW_S_STATE_INTERMEDIATE while a filter is
    // still on its way within msTimeout (negative: wait as long as it takes),
    // VFW_S_CANT_CUE when a filter cannot pre-roll.
    HRESULT GetState(LONG msTimeout, FILTER_STATE* state);
    FILTER_STATE Target() const { return target_; }

    HRESULT SetSyncSource(IReferenceClock* clock);
    HRESULT GetSyncSource(IReferenceClock** clock);
    HRESULT SetDefaultSyncSource();

    // A filter joined: it gets the graph's clock.
    void FilterAdded(IBaseFilter* filter);
    // A filter is leaving: it lets go of the clock; the graph forgets a clock it owned.
    void FilterRemoving(IBaseFilter* filter);

    // Runs change (a seek, a new rate) so that the stream restarts at stream time
    // 0: while running the filters pause, change happens and they run again from
    // now on; while paused the next run starts from 0.
    HRESULT Restart(const std::function<HRESULT()>& change);

private:
    std::vector<ComPtr<IBaseFilter>> Ordered() const;
    REFERENCE_TIME Now() const;
    HRESULT PauseFilters();
    HRESULT RunFilters(REFERENCE_TIME start);
    void StopFilters();
    // Waits up to msTimeout (negative: no limit) for every filter to reach its state;
    // VFW_S_CANT_CUE at once when paused with a live source.
    HRESULT WaitFilters(LONG msTimeout);
    // Paused with a filter that answers VFW_S_CANT_CUE (a live source).
    bool HasLiveSource() const;
    void UseClock(ComPtr<IReferenceClock> clock);
    ComPtr<IReferenceClock> DefaultClock();
    // Waits for every filter to finish its transition; then raises EC_PAUSED,
    // or with thenRun starts running.
    void StartWatcher(bool thenRun = false);
    // Runs the filters from the paused stream time; target_ becomes running.
    HRESULT StartRunning();
    void StopWatcher();
    int RendererCount() const;

    FilterSource filters_;
    ComPtr<EventQueue> events_;
    BuildLog& log_;

    // Changed on the application's thread; read from others too (GetState with
    // a zero timeout is how an outside tool asks a running graph its state).
    std::atomic<FILTER_STATE> target_{State_Stopped};
    REFERENCE_TIME start_ = 0;             // clock time of stream time 0 while running
    REFERENCE_TIME pausedStreamTime_ = 0;  // stream time reached when paused
    bool runPending_ = false;              // Run answered; the watcher has yet to start the filters

    bool explicitClock_ = false;
    ComPtr<IReferenceClock> clock_;
    ComPtr<IReferenceClock> systemClock_;

    std::thread watcher_;
    std::atomic<bool> cancelWatch_{false};
};

}  // namespace vantaro
