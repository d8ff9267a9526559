// The interfaces of the filter graph manager as the application drives it:
// building (IGraphBuilder, IFilterGraph2), running (IMediaControl), events
// (IMediaEvent, IMediaEventEx, and IMediaEventSink by which filters report to
// the graph), seeking (IMediaSeeking), sound (IBasicAudio), file sources
// (IFileSourceFilter) and the callbacks the graph asks while it builds.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <cstdint>

namespace vantaro {

struct IMoniker;  // platform/com: names a registered class for the build callbacks

using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;

// Automation-style aliases used by the control interfaces.
using OAFilterState = LONG;  // a FILTER_STATE value
using OAEVENT = LONG_PTR;
using OAHWND = LONG_PTR;     // a window handle carried as an integer
inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;

inline constexpr LONG INFINITE = -1;  // time-out: wait as long as it takes

// RenderEx flag: connect only to renderers that are already in the graph.
inline constexpr DWORD AM_RENDEREX_RENDERTOEXISTINGRENDERERS = 0x01;

// SetNotifyFlags: 0 posts notifications, AM_MEDIAEVENT_NONOTIFY stops them.
inline constexpr LONG AM_MEDIAEVENT_NONOTIFY = 0x01;

// ---- building --------------------------------------------------------------

struct IGraphBuilder : IFilterGraph {
    VANTARO_INTERFACE("{56A868A9-0AD4-11CE-B03A-0020AF0BA770}", IFilterGraph)
    // Connects directly, or through intermediate filters the graph finds.
    virtual HRESULT Connect(IPin* ppinOut, IPin* ppinIn) = 0;
    // Builds a chain from an output pin down to renderers.
    virtual HRESULT Render(IPin* ppinOut) = 0;
    // Adds a source for the file and renders all its streams. lpwstrPlayList must be null.
    virtual HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpwstrPlayList) = 0;
    // Adds a source filter for the file under lpcwstrFilterName (the file name when null).
    virtual HRESULT AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                                    IBaseFilter** ppFilter) = 0;
    // hFile is a file descriptor open for writing; 0 stops logging. The graph
    // does not close it.
    virtual HRESULT SetLogFile(DWORD_PTR hFile) = 0;
    virtual HRESULT Abort() = 0;
    // S_OK while the current operation should go on, S_FALSE after Abort.
    virtual HRESULT ShouldOperationContinue() = 0;
};

struct IFilterGraph2 : IGraphBuilder {
    VANTARO_INTERFACE("{36B73882-C2C8-11CF-8B46-00805F6CEF60}", IGraphBuilder)
    // Reconnects ppin (and its peer) with pmt, or with a type both accept when null.
    virtual HRESULT ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) = 0;
    // Render with flags (AM_RENDEREX_RENDERTOEXISTINGRENDERERS); pvContext must be null.
    virtual HRESULT RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) = 0;
};

struct IFileSourceFilter : IUnknown {
    VANTARO_INTERFACE("{56A868A6-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    // *ppszFileName from CoTaskMemAlloc; pmt (optional) receives a type to free with FreeMediaType.
    virtual HRESULT GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0;
};

// Asked by the graph, through its site, about each filter it is about to use.
// A failure code refuses the filter; the graph then tries the next candidate.
struct IAMGraphBuilderCallback : IUnknown {
    VANTARO_INTERFACE("{4995F511-9DDB-4F12-BD3B-F04611807B79}", IUnknown)
    // Before creation: the moniker's property bag holds "CLSID" and "FriendlyName".
    virtual HRESULT SelectedFilter(IMoniker* pMon) = 0;
    // After creation, before the filter joins the graph.
    virtual HRESULT CreatedFilter(IBaseFilter* pFil) = 0;
};

// Asked by the graph, through its site, when a pin cannot be rendered.
// S_OK: the application dealt with it; any other result leaves the pin unrendered.
struct IAMFilterGraphCallback : IUnknown {
    VANTARO_INTERFACE("{56A868FD-0AD4-11CE-B0A3-0020AF0BA770}", IUnknown)
    virtual HRESULT UnableToRender(IPin* pPin) = 0;
};

// ---- running ---------------------------------------------------------------

struct IMediaControl : IUnknown {
    VANTARO_INTERFACE("{56A868B1-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    // S_OK when the state was reached, S_FALSE while the change is still under way.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    // Pauses, waits for the filters to be ready, then stops (shows the current frame).
    virtual HRESULT StopWhenReady() = 0;
    // The target state in *pfs; VFW_S_STATE_INTERMEDIATE when it is not reached
    // within msTimeout (INFINITE waits), VFW_S_CANT_CUE when a live source cannot pre-roll.
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* pfs) = 0;
};

// ---- events ----------------------------------------------------------------

// Filters report events to the graph through this (query the graph given to
// JoinFilterGraph). Callable from any thread.
struct IMediaEventSink : IUnknown {
    VANTARO_INTERFACE("{56A868A2-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) = 0;
};

struct IMediaEvent : IUnknown {
    VANTARO_INTERFACE("{56A868B6-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    // Takes the oldest event; E_ABORT when none arrives within msTimeout (0 never waits).
    // Every taken event is given back to FreeEventParams.
    virtual HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) = 0;
    // Waits for EC_COMPLETE, EC_ERRORABORT or EC_USERABORT while running;
    // E_ABORT on time-out, VFW_E_WRONG_STATE when not running.
    virtual HRESULT WaitForCompletion(LONG msTimeout, LONG* pEvCode) = 0;
    virtual HRESULT CancelDefaultHandling(LONG lEvCode) = 0;
    virtual HRESULT RestoreDefaultHandling(LONG lEvCode) = 0;
    // Releases what an event's parameters own (interfaces, strings, times).
    virtual HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};

struct IMediaEventEx : IMediaEvent {
    VANTARO_INTERFACE("{56A868C0-0AD4-11CE-B03A-0020AF0BA770}", IMediaEvent)
    // Posts lMsg (WPARAM 0, LPARAM lInstanceData) to hwnd once per queued event; hwnd 0 stops it.
    virtual HRESULT SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) = 0;
    virtual HRESULT SetNotifyFlags(LONG lNoNotifyFlags) = 0;
    virtual HRESULT GetNotifyFlags(LONG* lplNoNotifyFlags) = 0;
};

// ---- seeking ---------------------------------------------------------------

enum AM_SEEKING_SEEKING_CAPABILITIES : DWORD {
    AM_SEEKING_CanSeekAbsolute = 0x001,
    AM_SEEKING_CanSeekForwards = 0x002,
    AM_SEEKING_CanSeekBackwards = 0x004,
    AM_SEEKING_CanGetCurrentPos = 0x008,
    AM_SEEKING_CanGetStopPos = 0x010,
    AM_SEEKING_CanGetDuration = 0x020,
    AM_SEEKING_CanPlayBackwards = 0x040,
    AM_SEEKING_CanDoSegments = 0x080,
    AM_SEEKING_Source = 0x100,
};

enum AM_SEEKING_SEEKING_FLAGS : DWORD {
    AM_SEEKING_NoPositioning = 0x00,
    AM_SEEKING_AbsolutePositioning = 0x01,
    AM_SEEKING_RelativePositioning = 0x02,
    AM_SEEKING_IncrementalPositioning = 0x03,
    AM_SEEKING_PositioningBitsMask = 0x03,
    AM_SEEKING_SeekToKeyFrame = 0x04,
    AM_SEEKING_ReturnTime = 0x08,
    AM_SEEKING_Segment = 0x10,
    AM_SEEKING_NoFlush = 0x20,
};

// Positions in 100-ns units of media time.
inline constexpr GUID TIME_FORMAT_NONE = MakeGuid("{00000000-0000-0000-0000-000000000000}");
inline constexpr GUID TIME_FORMAT_MEDIA_TIME = MakeGuid("{7B785574-8C82-11CF-BC0C-00AA00AC74F6}");

struct IMediaSeeking : IUnknown {
    VANTARO_INTERFACE("{36B73880-C2C8-11CF-8B46-00805F6CEF60}", IUnknown)
    virtual HRESULT GetCapabilities(DWORD* pCapabilities) = 0;
    // S_OK when all asked capabilities are there, S_FALSE when some, E_FAIL when none.
    virtual HRESULT CheckCapabilities(DWORD* pCapabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID* pFormat) = 0;
    virtual HRESULT GetTimeFormat(GUID* pFormat) = 0;
    virtual HRESULT SetTimeFormat(const GUID* pFormat) = 0;
    virtual HRESULT GetDuration(LONGLONG* pDuration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* pStop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* pCurrent) = 0;
    // Each position with AM_SEEKING_SEEKING_FLAGS; ReturnTime writes the reached position back.
    virtual HRESULT SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                 DWORD dwStopFlags) = 0;
    virtual HRESULT GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) = 0;
    virtual HRESULT GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) = 0;
    virtual HRESULT SetRate(double dRate) = 0;
    virtual HRESULT GetRate(double* pdRate) = 0;
};

// ---- sound -----------------------------------------------------------------

// Volume -10000 (silence) .. 0 (full) and balance -10000 (left) .. 10000 (right),
// in hundredths of a decibel.
struct IBasicAudio : IUnknown {
    VANTARO_INTERFACE("{56A868B3-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT put_Volume(LONG lVolume) = 0;
    virtual HRESULT get_Volume(LONG* plVolume) = 0;
    virtual HRESULT put_Balance(LONG lBalance) = 0;
    virtual HRESULT get_Balance(LONG* plBalance) = 0;
};

}  // namespace vantaro
