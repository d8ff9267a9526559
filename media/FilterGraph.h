// TFilterGraph: a non-visual component that owns one media graph and everything
// tied to its lifetime. Activating it creates the platform objects of its Mode
// (a filter graph manager; with a capture builder in gmCapture; the DVD builder's
// own graph in gmDVD), ties the graph's event queue to a hidden window, becomes
// the graph's building site, registers the graph for outside inspection and opens
// its build log; deactivating releases all of that again. In between it plays,
// pauses and stops the graph, renders files into it, clears it, keeps volume,
// balance and rate, and tells the attached components (ComponentProtocol.h) about
// each step.
//
// The component answers QueryInterface with its own interfaces first (the three
// graph callbacks below) and then, while active, with the platform objects' - so
// callers ask the component for IMediaSeeking, IBasicAudio and the like. The
// callbacks' AddRef/Release do not count: the owner, not the graph, decides when
// the component goes.
//
// Everything runs on the GUI thread; the graph's streaming threads reach the
// component only through the WM_GRAPHEVENT messages posted to the hidden window.
#pragma once

#include "ComponentProtocol.h"
#include "DSUtil.h"
#include "FilterGraphEventTable.h"
#include "FilterGraphEventTypes.h"
#include "FilterGraphTracks.h"
#include "LogFileStream.h"

#include "platform/com/ServiceProvider.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/PropertyRange.h"
#include "platform/vcl/Set.h"
#include "platform/vcl/Types.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

// Seeking capabilities; the ordinals are the bit positions of the graph's
// AM_SEEKING_CAPABILITIES flags. Scoped, so that `Source` names nothing else.
enum class TSeekingCap : int {
    CanSeekAbsolute = 0,
    CanSeekForwards = 1,
    CanSeekBackwards = 2,
    CanGetCurrentPos = 3,
    CanGetStopPos = 4,
    CanGetDuration = 5,
    CanPlayBackwards = 6,
    CanDoSegments = 7,
    Source = 8,
};
using TSeekingCaps = TSet<TSeekingCap>;

// Every queued graph event, raw: the component, the event code and its parameters.
using TOnDSEvent = std::function<void(TComponent* sender, LONG Event, LONG_PTR Param1, LONG_PTR Param2)>;

// The private service id under which the component answers QueryService with
// itself, so that a graph callback can find its component through the graph.
inline constexpr GUID SID_FilterGraphComponent = MakeGuid("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}");

class TFilterGraph : public TComponent,
                     public IServiceProvider,
                     public IAMFilterGraphCallback,
                     public IAMGraphBuilderCallback {
public:
    explicit TFilterGraph(TComponent* AOwner);
    ~TFilterGraph() override;

    void Loaded() override;

    // ---- published properties ------------------------------------------------
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool AutoCreate() const { return FAutoCreate; }
    void SetAutoCreate(bool Value) { FAutoCreate = Value; }
    TGraphMode Mode() const { return FMode; }
    void SetGraphMode(TGraphMode Value);
    bool GraphEdit() const { return FGraphEdit; }
    void SetGraphEdit(bool Value);
    const std::string& LogFile() const { return FLogFile; }
    void SetLogFile(const std::string& Value);
    bool LinearVolume() const { return FLinearVolume; }
    void SetLinearVolume(bool Value);

    // Volume, balance and rate, kept while inactive and pushed into the graph
    // whenever one exists. Volume and balance outside their ranges are clamped.
    static constexpr TPropertyRange VolumeRange{0, 10000, TPropertyRange::Clamp};
    static constexpr TPropertyRange BalanceRange{-10000, 10000, TPropertyRange::Clamp};
    int Volume() const { return FVolume; }
    void SetVolume(int Value);
    int Balance() const { return FBalance; }
    void SetBalance(int Value);
    double Rate() const { return FRate; }
    void SetRate(double Value);

    const TNotifyEvent& OnActivate() const { return FOnActivate; }
    void SetOnActivate(TNotifyEvent Value) { FOnActivate = std::move(Value); }
    const TOnDSEvent& OnDSEvent() const { return FOnDSEvent; }
    void SetOnDSEvent(TOnDSEvent Value) { FOnDSEvent = std::move(Value); }

    // ---- typed events ------------------------------------------------------------
    // One per known event code, raised after the listeners and OnDSEvent have
    // heard the raw event, and only when assigned: an unassigned event costs
    // nothing (in particular no DVD information is asked for).
    //
    // The events, their types and codes are the rows of FilterGraphEventTable.h;
    // each row gives a reader and a setter, for example
    //   const TOnGraphComplete& OnGraphComplete() const;
    //   void SetOnGraphComplete(TOnGraphComplete Value);
    // and the DVD domain, error and warning events are TNotifyEvents, for example
    //   const TNotifyEvent& OnDVDDomainTitle() const;
    //   void SetOnDVDDomainTitle(TNotifyEvent Value);
#define VANTARO_EVENT_ACCESSORS(Name, Type, ...)  \
    const Type& Name() const { return F##Name; } \
    void Set##Name(Type Value) { F##Name = std::move(Value); }
#define VANTARO_CHOSEN_ACCESSORS(Name, ...) VANTARO_EVENT_ACCESSORS(Name, TNotifyEvent)
    VANTARO_FILTER_GRAPH_EVENTS(VANTARO_EVENT_ACCESSORS, VANTARO_CHOSEN_ACCESSORS, VANTARO_EVENT_ACCESSORS)
#undef VANTARO_EVENT_ACCESSORS
#undef VANTARO_CHOSEN_ACCESSORS

    // ---- graph-building callbacks -------------------------------------------------
    // Asked by the graph while it renders (see FilterGraphEventTypes.h). A handler
    // that raises ends the build: RenderFile and RenderFileEx raise its exception
    // once the graph has been left as it was; a build the application started on
    // the graph's own interfaces is abandoned and the exception goes to the
    // application's handler.
    const TOnSelectedFilter& OnSelectedFilter() const { return FOnSelectedFilter; }
    void SetOnSelectedFilter(TOnSelectedFilter Value) { FOnSelectedFilter = std::move(Value); }
    const TOnCreatedFilter& OnCreatedFilter() const { return FOnCreatedFilter; }
    void SetOnCreatedFilter(TOnCreatedFilter Value) { FOnCreatedFilter = std::move(Value); }
    const TOnUnableToRender& OnUnableToRender() const { return FOnUnableToRender; }
    void SetOnUnableToRender(TOnUnableToRender Value) { FOnUnableToRender = std::move(Value); }

    // ---- playback --------------------------------------------------------------
    // Each notifies the listeners (cePlay, cePause, ceStop) before the graph is
    // told; false without a graph. A failure raises EDirectShowException.
    bool Play();   // true for S_OK and S_FALSE (still changing)
    bool Pause();  // true only for S_OK
    bool Stop();   // true only for S_OK
    // The state the graph is in or going to; gsUninitialized without a graph.
    TGraphState GetState();
    // Changes the graph's state without notifying anyone.
    void SetState(TGraphState Value);

    // ---- graph maintenance -----------------------------------------------------
    // Disconnects every pin of every filter; the filters stay in the graph.
    void DisconnectFilters();
    // Stops, disconnects, then removes every filter no attached component owns.
    void ClearGraph();
    // Renders the file (ceFileRendering, build, settings re-applied,
    // ceFileRendered). S_FALSE without a graph; a failure raises.
    HRESULT RenderFile(const std::u16string& FileName);
    // Adds a source for the file and renders its pins only into renderers already
    // in the graph; ceFileRendered comes before the settings are re-applied.
    HRESULT RenderFileEx(const std::u16string& FileName);
    // Re-applies volume, balance and rate to the current graph.
    void UpdateGraph();

    // ---- DVD (FilterGraphDVD.cpp) ------------------------------------------------
    // Renders a DVD volume (empty name: let the platform find one) through the DVD
    // graph builder with the platform's Flags: ceDVDRendering, the build, then on
    // S_OK or S_FALSE ceDVDRendered and the settings re-applied. Without a DVD
    // builder (inactive, or not gmDVD) VFW_E_DVD_RENDERFAIL and nothing sent; a
    // failed build raises EDirectShowException.
    // ---- tracks (FilterGraphTracks.cpp) ----
    // The rendered file's tracks; empty without one.
    std::vector<TTrack> Tracks();
    // Plays the audio track (or shows the subtitle track) Index instead of the
    // one of its kind playing now: at once while playing, on the next run while
    // stopped. False, with the reason in the build log, for an index out of range.
    bool SelectTrack(int Index);
    // Subtitles on or off, for the rendered file and each one rendered after;
    // until set, each file shows the subtitles it marks as default.
    bool SubtitlesVisible();
    void SetSubtitlesVisible(bool Value);
    // ISO 639 codes ("fr", "fra" or "fre"), most wanted first: each file rendered
    // plays the first audio track in one of these languages, and shows subtitles
    // in the first of them that has a track.
    const std::vector<std::string>& PreferredLanguages() const { return FPreferredLanguages; }
    void SetPreferredLanguages(std::vector<std::string> Value) { FPreferredLanguages = std::move(Value); }

    HRESULT RenderDVD(AM_DVD_RENDERSTATUS& Status, const std::u16string& FileName, int Flags);
    // Writes the navigator's state to FileName as a compound file with the one
    // stream "BookMark". Only when active in gmDVD with a navigator; any step that
    // fails before the state is written gives up quietly.
    void DVDSaveBookmark(const std::u16string& FileName);
    // Reads a bookmark written by DVDSaveBookmark and resumes from it, returning
    // when the navigator has done so. Gives up quietly without a navigator or
    // when the file cannot be read as a bookmark; raises EDirectShowException when
    // the navigator refuses the state (another disc, say).
    void DVDRestoreBookmark(const std::u16string& FileName);

    // ---- graph files (FilterGraphFile.cpp) ----------------------------------------
    // Saves the current graph (its filters, their settings, the source's file
    // and the connections with their media types) to FileName as a graph file
    // (platform/dshow/graph/GraphFile.h). False without a graph; a failure
    // raises EDirectShowException with the reason.
    bool SaveGraphFile(const std::u16string& FileName);
    // Clears the graph (ClearGraph), then ceFileRendering, builds the saved graph
    // into it, re-applies volume, balance and rate and sends ceFileRendered. The
    // attached components' own filters stay and take the place of the saved
    // filters of their name and class. False without a graph; a file that is
    // refused raises EDirectShowException with the reason, the graph cleared.
    bool LoadGraphFile(const std::u16string& FileName);

    // ---- media -----------------------------------------------------------------
    int GetDuration();  // milliseconds; 0 without a seekable graph
    TSeekingCaps GetSeekCaps();

    // ---- attached components ---------------------------------------------------
    void InsertFilter(IFilter* AFilter);
    void RemoveFilter(IFilter* AFilter);
    void InsertEventNotifier(IEvent* AEvent);
    void RemoveEventNotifier(IEvent* AEvent);

    // ---- object model ----------------------------------------------------------
    // Own interfaces first; while active, then the platform objects of the mode.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;   // does not count: -1
    ULONG Release() override;  // does not count: -1, never frees

    // IServiceProvider: SID_FilterGraphComponent/SID_FilterGraphComponent gives the
    // component itself (a TFilterGraph*, no reference).
    HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;
    // IAMFilterGraphCallback: finds its component through the pin's graph.
    HRESULT UnableToRender(IPin* pPin) override;
    // IAMGraphBuilderCallback.
    HRESULT SelectedFilter(IMoniker* pMon) override;
    HRESULT CreatedFilter(IBaseFilter* pFil) override;

    // For tests and tools: the hidden window and the registration cookie.
    HWND NotifyWindow() const { return FNotifyWindow; }
    DWORD GraphEditID() const { return FGraphEditID; }

protected:
    // Decodes one queued event: the listeners hear it, then OnDSEvent, then the
    // typed event of its code. A descendant may override it to see every event
    // first. A handler's exception passes on to WndProc, which reports it; the
    // events still queued are read at the next notification.
    virtual void DoEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2);

    // Window procedure of the hidden window: drains the queue on WM_GRAPHEVENT.
    void WndProc(TMessage& Message);

    // Broadcasts to the attached listeners, in attach order.
    void GraphEvents(LONG Event, LONG_PTR Param1, LONG_PTR Param2);
    void ControlEvents(TControlEvent Event, LONG Param = 0);
    // Adds / removes every attached component's filter, with notifications.
    void AddOwnFilters();
    void ClearOwnFilters();

private:
    void Activate();
    void Deactivate();
    void CreatePlatformObjects();
    void TieEventQueue();
    void BecomeGraphSite();
    void ReleasePlatformObjects();
    void AddComponentFilter(IFilter* AFilter);
    void RemoveComponentFilter(IFilter* AFilter);
    HRESULT QueryPlatformObjects(REFIID riid, void** ppv);
    void HandleEvents();
    // DoEvent's last step: the typed event of Event, if assigned.
    void DoTypedEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2);
    void DoDVDStreamChange(LONG Event, LONG_PTR Stream);
    // After a file is rendered: the preferred languages and subtitle setting; with
    // Audio false (subtitles turned on or off) the audio track is left as it is.
    void ApplyTrackChoices(bool Audio = true);
    // Runs one build step of the graph (rendering); a building handler's exception
    // caught meanwhile is raised from here after the filters the step added are
    // taken out again.
    HRESULT RunBuild(const std::function<HRESULT()>& Step);
    // Calls a building handler; an exception ends the current build (see above).
    bool AskHandler(const std::function<bool()>& Ask);
    template <class I>
    ComPtr<I> Query() {
        ComPtr<I> out;
        QueryInterface(I::iid, out.PutVoid());
        return out;
    }

    bool FActive = false;
    bool FAutoCreate = false;
    HWND FNotifyWindow = nullptr;
    TGraphMode FMode = gmNormal;
    int FVolume = 10000;
    int FBalance = 0;
    double FRate = 1.0;
    bool FLinearVolume = true;
    // Created by the first insertion, discarded when a removal empties them.
    std::unique_ptr<std::vector<IFilter*>> FOwnFilters;
    std::unique_ptr<std::vector<IEvent*>> FEventNotifiers;
    ComPtr<IFilterGraph2> FGraphManager;
    ComPtr<ICaptureGraphBuilder2> FCaptureBuilder;
    ComPtr<IDvdGraphBuilder> FDVDBuilder;
    ComPtr<IMediaEventEx> FMediaEvent;
    bool FGraphEdit = false;
    DWORD FGraphEditID = 0;
    std::string FLogFile;
    std::unique_ptr<TLogFileStream> FLogStream;
    TNotifyEvent FOnActivate;
    TOnDSEvent FOnDSEvent;
    // One field F<Name> per row of the event table, e.g. FOnGraphComplete.
#define VANTARO_EVENT_FIELD(Name, Type, ...) Type F##Name;
#define VANTARO_CHOSEN_FIELD(Name, ...) TNotifyEvent F##Name;
    VANTARO_FILTER_GRAPH_EVENTS(VANTARO_EVENT_FIELD, VANTARO_CHOSEN_FIELD, VANTARO_EVENT_FIELD)
#undef VANTARO_EVENT_FIELD
#undef VANTARO_CHOSEN_FIELD
    std::vector<std::string> FPreferredLanguages;
    std::optional<bool> FSubtitlesVisible;  // unset: as each file marks
    TOnSelectedFilter FOnSelectedFilter;
    TOnCreatedFilter FOnCreatedFilter;
    TOnUnableToRender FOnUnableToRender;
    // Builds of ours in progress, and the first handler exception caught in one.
    int FBuildDepth = 0;
    std::exception_ptr FBuildFailure;
};

}  // namespace vantaro
