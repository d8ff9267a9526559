// TFilterGraph: play, pause and stop, the graph state, clearing and rendering.
#include "FilterGraph.h"

namespace vantaro {

// Listeners are told of cePlay before the graph is asked to run, so they hear it even when Run
// then fails. SUCCEEDED also accepts S_FALSE, which Run gives while filters are still getting
// ready, so true means started or starting.
bool TFilterGraph::Play() {
    ComPtr<IMediaControl> control = Query<IMediaControl>();
    if (!control) return false;
    ControlEvents(cePlay, 0);
    return SUCCEEDED(CheckDSError(control->Run()));
}

// Compares with S_OK, so a pause that is still under way (S_FALSE) comes back as false, where Play
// would answer true.
bool TFilterGraph::Pause() {
    ComPtr<IMediaControl> control = Query<IMediaControl>();
    if (!control) return false;
    ControlEvents(cePause, 0);
    return CheckDSError(control->Pause()) == S_OK;
}

bool TFilterGraph::Stop() {
    ComPtr<IMediaControl> control = Query<IMediaControl>();
    if (!control) return false;
    ControlEvents(ceStop, 0);
    return CheckDSError(control->Stop()) == S_OK;
}

// A transition still under way reports its target state.
TGraphState TFilterGraph::GetState() {
    ComPtr<IMediaControl> control = Query<IMediaControl>();
    if (!control) return gsUninitialized;
    // -1 matches no case below, so a GetState that fails without writing is reported as
    // gsUninitialized; a start value of 0 would read as State_Stopped.
    OAFilterState state = -1;
    control->GetState(0, &state);
    switch (state) {
        case State_Stopped: return gsStopped;
        case State_Paused: return gsPaused;
        case State_Running: return gsPlaying;
        default: return gsUninitialized;
    }
}

// Drives the graph directly, so unlike Play, Pause and Stop it sends no ControlEvents.
// gsUninitialized asks for nothing and leaves hr at S_OK.
void TFilterGraph::SetState(TGraphState Value) {
    ComPtr<IMediaControl> control = Query<IMediaControl>();
    if (!control) return;
    HRESULT hr = S_OK;
    switch (Value) {
        case gsStopped: hr = control->Stop(); break;
        case gsPaused: hr = control->Pause(); break;
        case gsPlaying: hr = control->Run(); break;
        case gsUninitialized: break;
    }
    control = nullptr;
    CheckDSError(hr);
}

// IPin::Disconnect breaks one end of a connection, so the walk covers the pins of all filters and
// thereby reaches both ends. A pin that was not connected answers S_FALSE, which is no error.
void TFilterGraph::DisconnectFilters() {
    if (!FGraphManager) return;
    TFilterList filters(FGraphManager.Get());
    for (int i = 0; i < filters.Count(); ++i) {
        TPinList pins(filters[i]);
        for (int j = 0; j < pins.Count(); ++j) CheckDSError(pins[j]->Disconnect());
    }
}

void TFilterGraph::ClearGraph() {
    if (!FGraphManager) return;
    // Filters refuse to disconnect pins while they are running or paused, so the stop comes first.
    // Listeners therefore receive ceStop as part of clearing.
    Stop();
    DisconnectFilters();
    TFilterList filters(FGraphManager.Get());
    // Filters that belong to the components in FOwnFilters are struck from the list, so they stay
    // in the graph, disconnected, while the loop below removes the others.
    if (FOwnFilters) {
        for (IFilter* component : *FOwnFilters) {
            ComPtr<IBaseFilter> own = component->GetFilter();
            filters.Remove(own.Get());
        }
    }
    for (int i = 0; i < filters.Count(); ++i) CheckDSError(FGraphManager->RemoveFilter(filters[i]));
}

HRESULT TFilterGraph::RenderFile(const std::u16string& FileName) {
    if (!FGraphManager) return S_FALSE;
    ControlEvents(ceFileRendering, 0);
    HRESULT hr = CheckDSError(RunBuild([&] { return FGraphManager->RenderFile(FileName.c_str(), nullptr); }));
    // Settings and track choices are put in place before ceFileRendered and the tracks event, so a
    // handler that reads them sees the new file's final state.
    UpdateGraph();
    ApplyTrackChoices();
    ControlEvents(ceFileRendered, 0);
    if (FOnGraphTracksChanged) FOnGraphTracksChanged(this);
    return hr;
}

// Returns the last rendering result (S_OK after a complete rendering).
HRESULT TFilterGraph::RenderFileEx(const std::u16string& FileName) {
    if (!FGraphManager) return S_FALSE;
    ControlEvents(ceFileRendering, 0);
    ComPtr<IBaseFilter> source;
    HRESULT hr = CheckDSError(FGraphManager->AddSourceFilter(FileName.c_str(), FileName.c_str(), source.Put()));
    {
        // With no pins to render, hr keeps the result of AddSourceFilter. The flag restricts
        // rendering to renderers already in the graph.
        TPinList pins(source.Get());
        for (int i = 0; i < pins.Count(); ++i)
            hr = CheckDSError(RunBuild(
                [&] { return FGraphManager->RenderEx(pins[i], AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr); }));
    }
    ControlEvents(ceFileRendered, 0);
    UpdateGraph();
    ApplyTrackChoices();
    if (FOnGraphTracksChanged) FOnGraphTracksChanged(this);
    return hr;
}

// Sends the stored values through their setters again, which is how settings made earlier reach
// the filters a build has just added.
void TFilterGraph::UpdateGraph() {
    SetVolume(FVolume);
    SetBalance(FBalance);
    SetRate(FRate);
}

}  // namespace vantaro
