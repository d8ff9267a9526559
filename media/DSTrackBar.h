// TDSTrackBar: a track bar bound to a TFilterGraph, for seeking in what it plays.
// Attached to the graph as a listener (ComponentProtocol.h), it spans the rendered
// file's duration in milliseconds (Max), follows the position every TimerInterval
// while the graph plays, and moves the graph to wherever the user puts it - by
// dragging the thumb, clicking beside it (a page, PageSize ms, towards the click) or
// with the keys (LineSize ms with the arrows, PageSize with page up/down, the ends
// with Home/End). Following the graph never seeks, and a drag in progress is the
// user's: the bar does not follow while the thumb is held.
//
// The bar is disabled while there is nothing it can seek in: no graph, no file
// rendered, or a graph that cannot seek to absolute positions. It reads the
// duration again after each ceFileRendered (and ceDVDRendered), shows where the
// graph is on pause and stop, and the end on end of stream. Setting Position from
// code seeks as the user's moves do. OnChange is raised for every change of
// Position, whether the user, the program or the graph made it.
#pragma once

#include "ComponentProtocol.h"
#include "DSUtil.h"

#include "platform/vcl/Timer.h"
#include "platform/vcl/TrackBar.h"

namespace vantaro {

class TFilterGraph;

class TDSTrackBar : public TTrackBar, public IEvent {
public:
    explicit TDSTrackBar(TComponent* AOwner);
    ~TDSTrackBar() override;

    // ---- published properties ------------------------------------------------
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and follows Value; a graph with a rendered
    // file is shown at once.
    void SetFilterGraph(TFilterGraph* Value);
    // Milliseconds between two readings of the position while playing (default 250).
    unsigned TimerInterval() const { return FTimer->Interval(); }
    void SetTimerInterval(unsigned Value) { FTimer->SetInterval(Value); }

    // ---- run time ----------------------------------------------------------------
    // Whether the graph can be sought through the bar.
    bool CanSeek() const { return FCanSeek; }
    // Reads the graph's duration, seeking capabilities and position and shows them
    // (what ceFileRendered does).
    void UpdateMedia();
    // Reads the position and shows it, unless the user holds the thumb (what the
    // timer does).
    void UpdatePosition();

    // ---- object model ----------------------------------------------------------
    // IUnknown and IEvent; AddRef/Release do not count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IEvent
    void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) override;
    void ControlEvent(TControlEvent Event, LONG Param) override;

protected:
    // Seeks the graph when the user moved the bar, then raises OnChange.
    void Changed() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    ComPtr<IMediaSeeking> Seeking() const;
    // Shows Value (milliseconds) without seeking.
    void Show(LONGLONG Value);
    // Nothing to seek in: at 0, disabled, not following.
    void Reset();

    TFilterGraph* FFilterGraph = nullptr;
    TTimer* FTimer;
    bool FCanSeek = false;
    bool FFollowing = false;  // the bar is moved to show the graph, not by the user
};

}  // namespace vantaro
