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
#include "FilterGraphEventTypes.h"
#include "FilterGraphTracks.h"
#include "LogFileStream.h"

#include "platform/com/ServiceProvider.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"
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

    // Volume 0..10000, balance -10000..10000 and rate, kept while inactive and
    // pushed into the graph whenever one exists.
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
    const TOnGraphComplete& OnGraphComplete() const { return FOnGraphComplete; }
    void SetOnGraphComplete(TOnGraphComplete Value) { FOnGraphComplete = std::move(Value); }
    const TNotifyEvent& OnGraphUserAbort() const { return FOnGraphUserAbort; }
    void SetOnGraphUserAbort(TNotifyEvent Value) { FOnGraphUserAbort = std::move(Value); }
    const TOnDSResult& OnGraphErrorAbort() const { return FOnGraphErrorAbort; }
    void SetOnGraphErrorAbort(TOnDSResult Value) { FOnGraphErrorAbort = std::move(Value); }
    const TOnGraphStreamError& OnGraphStreamErrorStopped() const { return FOnGraphStreamErrorStopped; }
    void SetOnGraphStreamErrorStopped(TOnGraphStreamError Value) { FOnGraphStreamErrorStopped = std::move(Value); }
    const TOnGraphStreamError& OnGraphStreamErrorStillPlaying() const { return FOnGraphStreamErrorStillPlaying; }
    void SetOnGraphStreamErrorStillPlaying(TOnGraphStreamError Value) {
        FOnGraphStreamErrorStillPlaying = std::move(Value);
    }
    const TOnDSResult& OnGraphErrorStillPlaying() const { return FOnGraphErrorStillPlaying; }
    void SetOnGraphErrorStillPlaying(TOnDSResult Value) { FOnGraphErrorStillPlaying = std::move(Value); }
    const TNotifyEvent& OnGraphPaletteChanged() const { return FOnGraphPaletteChanged; }
    void SetOnGraphPaletteChanged(TNotifyEvent Value) { FOnGraphPaletteChanged = std::move(Value); }
    const TOnGraphVideoSizeChanged& OnGraphVideoSizeChanged() const { return FOnGraphVideoSizeChanged; }
    void SetOnGraphVideoSizeChanged(TOnGraphVideoSizeChanged Value) { FOnGraphVideoSizeChanged = std::move(Value); }
    const TNotifyEvent& OnGraphQualityChange() const { return FOnGraphQualityChange; }
    void SetOnGraphQualityChange(TNotifyEvent Value) { FOnGraphQualityChange = std::move(Value); }
    const TNotifyEvent& OnGraphClockChanged() const { return FOnGraphClockChanged; }
    void SetOnGraphClockChanged(TNotifyEvent Value) { FOnGraphClockChanged = std::move(Value); }
    const TOnDSResult& OnGraphPaused() const { return FOnGraphPaused; }
    void SetOnGraphPaused(TOnDSResult Value) { FOnGraphPaused = std::move(Value); }
    const TOnGraphOpeningFile& OnGraphOpeningFile() const { return FOnGraphOpeningFile; }
    void SetOnGraphOpeningFile(TOnGraphOpeningFile Value) { FOnGraphOpeningFile = std::move(Value); }
    const TOnGraphBufferingData& OnGraphBufferingData() const { return FOnGraphBufferingData; }
    void SetOnGraphBufferingData(TOnGraphBufferingData Value) { FOnGraphBufferingData = std::move(Value); }
    const TOnGraphFullscreenLost& OnGraphFullscreenLost() const { return FOnGraphFullscreenLost; }
    void SetOnGraphFullscreenLost(TOnGraphFullscreenLost Value) { FOnGraphFullscreenLost = std::move(Value); }
    const TOnGraphOleEvent& OnGraphOleEvent() const { return FOnGraphOleEvent; }
    void SetOnGraphOleEvent(TOnGraphOleEvent Value) { FOnGraphOleEvent = std::move(Value); }
    const TOnGraphStreamControl& OnGraphStreamControlStopped() const { return FOnGraphStreamControlStopped; }
    void SetOnGraphStreamControlStopped(TOnGraphStreamControl Value) {
        FOnGraphStreamControlStopped = std::move(Value);
    }
    const TOnGraphStreamControl& OnGraphStreamControlStarted() const { return FOnGraphStreamControlStarted; }
    void SetOnGraphStreamControlStarted(TOnGraphStreamControl Value) {
        FOnGraphStreamControlStarted = std::move(Value);
    }
    const TOnGraphEndOfSegment& OnGraphEndOfSegment() const { return FOnGraphEndOfSegment; }
    void SetOnGraphEndOfSegment(TOnGraphEndOfSegment Value) { FOnGraphEndOfSegment = std::move(Value); }
    const TOnGraphDeviceLost& OnGraphDeviceLost() const { return FOnGraphDeviceLost; }
    void SetOnGraphDeviceLost(TOnGraphDeviceLost Value) { FOnGraphDeviceLost = std::move(Value); }
    const TNotifyEvent& OnGraphStepComplete() const { return FOnGraphStepComplete; }
    void SetOnGraphStepComplete(TNotifyEvent Value) { FOnGraphStepComplete = std::move(Value); }
    const TOnGraphTimeCodeAvailable& OnGraphTimeCodeAvailable() const { return FOnGraphTimeCodeAvailable; }
    void SetOnGraphTimeCodeAvailable(TOnGraphTimeCodeAvailable Value) { FOnGraphTimeCodeAvailable = std::move(Value); }
    const TOnGraphEXTDeviceModeChange& OnGraphEXTDeviceModeChange() const { return FOnGraphEXTDeviceModeChange; }
    void SetOnGraphEXTDeviceModeChange(TOnGraphEXTDeviceModeChange Value) {
        FOnGraphEXTDeviceModeChange = std::move(Value);
    }
    const TNotifyEvent& OnGraphChanged() const { return FOnGraphChanged; }
    void SetOnGraphChanged(TNotifyEvent Value) { FOnGraphChanged = std::move(Value); }
    const TNotifyEvent& OnGraphClockUnset() const { return FOnGraphClockUnset; }
    void SetOnGraphClockUnset(TNotifyEvent Value) { FOnGraphClockUnset = std::move(Value); }
    const TOnGraphVMRRenderDevice& OnGraphVMRRenderDevice() const { return FOnGraphVMRRenderDevice; }
    void SetOnGraphVMRRenderDevice(TOnGraphVMRRenderDevice Value) { FOnGraphVMRRenderDevice = std::move(Value); }
    const TOnGraphSNDDevError& OnGraphSNDDevInError() const { return FOnGraphSNDDevInError; }
    void SetOnGraphSNDDevInError(TOnGraphSNDDevError Value) { FOnGraphSNDDevInError = std::move(Value); }
    const TOnGraphSNDDevError& OnGraphSNDDevOutError() const { return FOnGraphSNDDevOutError; }
    void SetOnGraphSNDDevOutError(TOnGraphSNDDevError Value) { FOnGraphSNDDevOutError = std::move(Value); }
    const TNotifyEvent& OnDVDDomainFirstPlay() const { return FOnDVDDomainFirstPlay; }
    void SetOnDVDDomainFirstPlay(TNotifyEvent Value) { FOnDVDDomainFirstPlay = std::move(Value); }
    const TNotifyEvent& OnDVDDomainVideoManagerMenu() const { return FOnDVDDomainVideoManagerMenu; }
    void SetOnDVDDomainVideoManagerMenu(TNotifyEvent Value) { FOnDVDDomainVideoManagerMenu = std::move(Value); }
    const TNotifyEvent& OnDVDDomainVideoTitleSetMenu() const { return FOnDVDDomainVideoTitleSetMenu; }
    void SetOnDVDDomainVideoTitleSetMenu(TNotifyEvent Value) { FOnDVDDomainVideoTitleSetMenu = std::move(Value); }
    const TNotifyEvent& OnDVDDomainTitle() const { return FOnDVDDomainTitle; }
    void SetOnDVDDomainTitle(TNotifyEvent Value) { FOnDVDDomainTitle = std::move(Value); }
    const TNotifyEvent& OnDVDDomainStop() const { return FOnDVDDomainStop; }
    void SetOnDVDDomainStop(TNotifyEvent Value) { FOnDVDDomainStop = std::move(Value); }
    const TOnDVDTitleChange& OnDVDTitleChange() const { return FOnDVDTitleChange; }
    void SetOnDVDTitleChange(TOnDVDTitleChange Value) { FOnDVDTitleChange = std::move(Value); }
    const TOnDVDChapterStart& OnDVDChapterStart() const { return FOnDVDChapterStart; }
    void SetOnDVDChapterStart(TOnDVDChapterStart Value) { FOnDVDChapterStart = std::move(Value); }
    const TOnDVDAudioStreamChange& OnDVDAudioStreamChange() const { return FOnDVDAudioStreamChange; }
    void SetOnDVDAudioStreamChange(TOnDVDAudioStreamChange Value) { FOnDVDAudioStreamChange = std::move(Value); }
    const TOnDVDSubpictureStreamChange& OnDVDSubpictureStreamChange() const { return FOnDVDSubpictureStreamChange; }
    void SetOnDVDSubpictureStreamChange(TOnDVDSubpictureStreamChange Value) {
        FOnDVDSubpictureStreamChange = std::move(Value);
    }
    const TOnDVDChange& OnDVDAngleChange() const { return FOnDVDAngleChange; }
    void SetOnDVDAngleChange(TOnDVDChange Value) { FOnDVDAngleChange = std::move(Value); }
    const TOnDVDChange& OnDVDButtonChange() const { return FOnDVDButtonChange; }
    void SetOnDVDButtonChange(TOnDVDChange Value) { FOnDVDButtonChange = std::move(Value); }
    const TOnDVDValidUOPSChange& OnDVDValidUOPSChange() const { return FOnDVDValidUOPSChange; }
    void SetOnDVDValidUOPSChange(TOnDVDValidUOPSChange Value) { FOnDVDValidUOPSChange = std::move(Value); }
    const TOnDVDStillOn& OnDVDStillOn() const { return FOnDVDStillOn; }
    void SetOnDVDStillOn(TOnDVDStillOn Value) { FOnDVDStillOn = std::move(Value); }
    const TNotifyEvent& OnDVDStillOff() const { return FOnDVDStillOff; }
    void SetOnDVDStillOff(TNotifyEvent Value) { FOnDVDStillOff = std::move(Value); }
    const TOnDVDCurrentTime& OnDVDCurrentTime() const { return FOnDVDCurrentTime; }
    void SetOnDVDCurrentTime(TOnDVDCurrentTime Value) { FOnDVDCurrentTime = std::move(Value); }
    const TNotifyEvent& OnDVDErrorUnexpected() const { return FOnDVDErrorUnexpected; }
    void SetOnDVDErrorUnexpected(TNotifyEvent Value) { FOnDVDErrorUnexpected = std::move(Value); }
    const TNotifyEvent& OnDVDErrorCopyProtectFail() const { return FOnDVDErrorCopyProtectFail; }
    void SetOnDVDErrorCopyProtectFail(TNotifyEvent Value) { FOnDVDErrorCopyProtectFail = std::move(Value); }
    const TNotifyEvent& OnDVDErrorInvalidDVD1_0Disc() const { return FOnDVDErrorInvalidDVD1_0Disc; }
    void SetOnDVDErrorInvalidDVD1_0Disc(TNotifyEvent Value) { FOnDVDErrorInvalidDVD1_0Disc = std::move(Value); }
    const TNotifyEvent& OnDVDErrorInvalidDiscRegion() const { return FOnDVDErrorInvalidDiscRegion; }
    void SetOnDVDErrorInvalidDiscRegion(TNotifyEvent Value) { FOnDVDErrorInvalidDiscRegion = std::move(Value); }
    const TNotifyEvent& OnDVDErrorLowParentalLevel() const { return FOnDVDErrorLowParentalLevel; }
    void SetOnDVDErrorLowParentalLevel(TNotifyEvent Value) { FOnDVDErrorLowParentalLevel = std::move(Value); }
    const TNotifyEvent& OnDVDErrorMacrovisionFail() const { return FOnDVDErrorMacrovisionFail; }
    void SetOnDVDErrorMacrovisionFail(TNotifyEvent Value) { FOnDVDErrorMacrovisionFail = std::move(Value); }
    const TNotifyEvent& OnDVDErrorIncompatibleSystemAndDecoderRegions() const {
        return FOnDVDErrorIncompatibleSystemAndDecoderRegions;
    }
    void SetOnDVDErrorIncompatibleSystemAndDecoderRegions(TNotifyEvent Value) {
        FOnDVDErrorIncompatibleSystemAndDecoderRegions = std::move(Value);
    }
    const TNotifyEvent& OnDVDErrorIncompatibleDiscAndDecoderRegions() const {
        return FOnDVDErrorIncompatibleDiscAndDecoderRegions;
    }
    void SetOnDVDErrorIncompatibleDiscAndDecoderRegions(TNotifyEvent Value) {
        FOnDVDErrorIncompatibleDiscAndDecoderRegions = std::move(Value);
    }
    const TNotifyEvent& OnDVDWarningInvalidDVD1_0Disc() const { return FOnDVDWarningInvalidDVD1_0Disc; }
    void SetOnDVDWarningInvalidDVD1_0Disc(TNotifyEvent Value) { FOnDVDWarningInvalidDVD1_0Disc = std::move(Value); }
    const TNotifyEvent& OnDVDWarningFormatNotSupported() const { return FOnDVDWarningFormatNotSupported; }
    void SetOnDVDWarningFormatNotSupported(TNotifyEvent Value) { FOnDVDWarningFormatNotSupported = std::move(Value); }
    const TNotifyEvent& OnDVDWarningIllegalNavCommand() const { return FOnDVDWarningIllegalNavCommand; }
    void SetOnDVDWarningIllegalNavCommand(TNotifyEvent Value) { FOnDVDWarningIllegalNavCommand = std::move(Value); }
    const TNotifyEvent& OnDVDWarningOpen() const { return FOnDVDWarningOpen; }
    void SetOnDVDWarningOpen(TNotifyEvent Value) { FOnDVDWarningOpen = std::move(Value); }
    const TNotifyEvent& OnDVDWarningSeek() const { return FOnDVDWarningSeek; }
    void SetOnDVDWarningSeek(TNotifyEvent Value) { FOnDVDWarningSeek = std::move(Value); }
    const TNotifyEvent& OnDVDWarningRead() const { return FOnDVDWarningRead; }
    void SetOnDVDWarningRead(TNotifyEvent Value) { FOnDVDWarningRead = std::move(Value); }
    const TNotifyEvent& OnDVDChapterAutoStop() const { return FOnDVDChapterAutoStop; }
    void SetOnDVDChapterAutoStop(TNotifyEvent Value) { FOnDVDChapterAutoStop = std::move(Value); }
    const TNotifyEvent& OnDVDNoFP_PGC() const { return FOnDVDNoFP_PGC; }
    void SetOnDVDNoFP_PGC(TNotifyEvent Value) { FOnDVDNoFP_PGC = std::move(Value); }
    const TOnDVDPlaybackRateChange& OnDVDPlaybackRateChange() const { return FOnDVDPlaybackRateChange; }
    void SetOnDVDPlaybackRateChange(TOnDVDPlaybackRateChange Value) { FOnDVDPlaybackRateChange = std::move(Value); }
    const TOnDVDParentalLevelChange& OnDVDParentalLevelChange() const { return FOnDVDParentalLevelChange; }
    void SetOnDVDParentalLevelChange(TOnDVDParentalLevelChange Value) { FOnDVDParentalLevelChange = std::move(Value); }
    const TNotifyEvent& OnDVDPlaybackStopped() const { return FOnDVDPlaybackStopped; }
    void SetOnDVDPlaybackStopped(TNotifyEvent Value) { FOnDVDPlaybackStopped = std::move(Value); }
    const TOnDVDAnglesAvailable& OnDVDAnglesAvailable() const { return FOnDVDAnglesAvailable; }
    void SetOnDVDAnglesAvailable(TOnDVDAnglesAvailable Value) { FOnDVDAnglesAvailable = std::move(Value); }
    const TNotifyEvent& OnDVDPlayPeriodAutoStop() const { return FOnDVDPlayPeriodAutoStop; }
    void SetOnDVDPlayPeriodAutoStop(TNotifyEvent Value) { FOnDVDPlayPeriodAutoStop = std::move(Value); }
    const TOnDVDButtonAutoActivated& OnDVDButtonAutoActivated() const { return FOnDVDButtonAutoActivated; }
    void SetOnDVDButtonAutoActivated(TOnDVDButtonAutoActivated Value) { FOnDVDButtonAutoActivated = std::move(Value); }
    const TOnDVDCMD& OnDVDCMDStart() const { return FOnDVDCMDStart; }
    void SetOnDVDCMDStart(TOnDVDCMD Value) { FOnDVDCMDStart = std::move(Value); }
    const TOnDVDCMD& OnDVDCMDEnd() const { return FOnDVDCMDEnd; }
    void SetOnDVDCMDEnd(TOnDVDCMD Value) { FOnDVDCMDEnd = std::move(Value); }
    const TNotifyEvent& OnDVDDiscEjected() const { return FOnDVDDiscEjected; }
    void SetOnDVDDiscEjected(TNotifyEvent Value) { FOnDVDDiscEjected = std::move(Value); }
    const TNotifyEvent& OnDVDDiscInserted() const { return FOnDVDDiscInserted; }
    void SetOnDVDDiscInserted(TNotifyEvent Value) { FOnDVDDiscInserted = std::move(Value); }
    const TOnDVDCurrentHMSFTime& OnDVDCurrentHMSFTime() const { return FOnDVDCurrentHMSFTime; }
    void SetOnDVDCurrentHMSFTime(TOnDVDCurrentHMSFTime Value) { FOnDVDCurrentHMSFTime = std::move(Value); }
    const TOnDVDKaraokeMode& OnDVDKaraokeMode() const { return FOnDVDKaraokeMode; }
    void SetOnDVDKaraokeMode(TOnDVDKaraokeMode Value) { FOnDVDKaraokeMode = std::move(Value); }

    // ---- graph-building callbacks -------------------------------------------------
    // Asked by the graph while it renders (see FilterGraphEventTypes.h). A handler
    // that raises ends the build: RenderFile and RenderFileEx raise its exception
    // once the graph has been left as it was; a build the application started on
    // the graph's own interfaces is abandoned and the exception goes to the
    // application's handler.
    // The track list of the rendered file or its selection changed.
    const TNotifyEvent& OnGraphTracksChanged() const { return FOnGraphTracksChanged; }
    void SetOnGraphTracksChanged(TNotifyEvent Value) { FOnGraphTracksChanged = std::move(Value); }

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
    // After a file is rendered: the preferred languages and subtitle setting.
    void ApplyTrackChoices();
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
    TNotifyEvent FOnGraphTracksChanged;
    std::vector<std::string> FPreferredLanguages;
    std::optional<bool> FSubtitlesVisible;  // unset: as each file marks
    TOnGraphComplete FOnGraphComplete;
    TNotifyEvent FOnGraphUserAbort;
    TOnDSResult FOnGraphErrorAbort;
    TOnGraphStreamError FOnGraphStreamErrorStopped;
    TOnGraphStreamError FOnGraphStreamErrorStillPlaying;
    TOnDSResult FOnGraphErrorStillPlaying;
    TNotifyEvent FOnGraphPaletteChanged;
    TOnGraphVideoSizeChanged FOnGraphVideoSizeChanged;
    TNotifyEvent FOnGraphQualityChange;
    TNotifyEvent FOnGraphClockChanged;
    TOnDSResult FOnGraphPaused;
    TOnGraphOpeningFile FOnGraphOpeningFile;
    TOnGraphBufferingData FOnGraphBufferingData;
    TOnGraphFullscreenLost FOnGraphFullscreenLost;
    TOnGraphOleEvent FOnGraphOleEvent;
    TOnGraphStreamControl FOnGraphStreamControlStopped;
    TOnGraphStreamControl FOnGraphStreamControlStarted;
    TOnGraphEndOfSegment FOnGraphEndOfSegment;
    TOnGraphDeviceLost FOnGraphDeviceLost;
    TNotifyEvent FOnGraphStepComplete;
    TOnGraphTimeCodeAvailable FOnGraphTimeCodeAvailable;
    TOnGraphEXTDeviceModeChange FOnGraphEXTDeviceModeChange;
    TNotifyEvent FOnGraphChanged;
    TNotifyEvent FOnGraphClockUnset;
    TOnGraphVMRRenderDevice FOnGraphVMRRenderDevice;
    TOnGraphSNDDevError FOnGraphSNDDevInError;
    TOnGraphSNDDevError FOnGraphSNDDevOutError;
    TNotifyEvent FOnDVDDomainFirstPlay;
    TNotifyEvent FOnDVDDomainVideoManagerMenu;
    TNotifyEvent FOnDVDDomainVideoTitleSetMenu;
    TNotifyEvent FOnDVDDomainTitle;
    TNotifyEvent FOnDVDDomainStop;
    TOnDVDTitleChange FOnDVDTitleChange;
    TOnDVDChapterStart FOnDVDChapterStart;
    TOnDVDAudioStreamChange FOnDVDAudioStreamChange;
    TOnDVDSubpictureStreamChange FOnDVDSubpictureStreamChange;
    TOnDVDChange FOnDVDAngleChange;
    TOnDVDChange FOnDVDButtonChange;
    TOnDVDValidUOPSChange FOnDVDValidUOPSChange;
    TOnDVDStillOn FOnDVDStillOn;
    TNotifyEvent FOnDVDStillOff;
    TOnDVDCurrentTime FOnDVDCurrentTime;
    TNotifyEvent FOnDVDErrorUnexpected;
    TNotifyEvent FOnDVDErrorCopyProtectFail;
    TNotifyEvent FOnDVDErrorInvalidDVD1_0Disc;
    TNotifyEvent FOnDVDErrorInvalidDiscRegion;
    TNotifyEvent FOnDVDErrorLowParentalLevel;
    TNotifyEvent FOnDVDErrorMacrovisionFail;
    TNotifyEvent FOnDVDErrorIncompatibleSystemAndDecoderRegions;
    TNotifyEvent FOnDVDErrorIncompatibleDiscAndDecoderRegions;
    TNotifyEvent FOnDVDWarningInvalidDVD1_0Disc;
    TNotifyEvent FOnDVDWarningFormatNotSupported;
    TNotifyEvent FOnDVDWarningIllegalNavCommand;
    TNotifyEvent FOnDVDWarningOpen;
    TNotifyEvent FOnDVDWarningSeek;
    TNotifyEvent FOnDVDWarningRead;
    TNotifyEvent FOnDVDChapterAutoStop;
    TNotifyEvent FOnDVDNoFP_PGC;
    TOnDVDPlaybackRateChange FOnDVDPlaybackRateChange;
    TOnDVDParentalLevelChange FOnDVDParentalLevelChange;
    TNotifyEvent FOnDVDPlaybackStopped;
    TOnDVDAnglesAvailable FOnDVDAnglesAvailable;
    TNotifyEvent FOnDVDPlayPeriodAutoStop;
    TOnDVDButtonAutoActivated FOnDVDButtonAutoActivated;
    TOnDVDCMD FOnDVDCMDStart;
    TOnDVDCMD FOnDVDCMDEnd;
    TNotifyEvent FOnDVDDiscEjected;
    TNotifyEvent FOnDVDDiscInserted;
    TOnDVDCurrentHMSFTime FOnDVDCurrentHMSFTime;
    TOnDVDKaraokeMode FOnDVDKaraokeMode;
    TOnSelectedFilter FOnSelectedFilter;
    TOnCreatedFilter FOnCreatedFilter;
    TOnUnableToRender FOnUnableToRender;
    // Builds of ours in progress, and the first handler exception caught in one.
    int FBuildDepth = 0;
    std::exception_ptr FBuildFailure;
};

}  // namespace vantaro
