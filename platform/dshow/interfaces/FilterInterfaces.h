// The interfaces every filter and pin of a media graph offers, with the structures
// they exchange: media types, pin and filter information, filter states and the
// reference clock. The graph manager works only through these.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Persist.h"
#include "platform/com/Unknown.h"

namespace vantaro {

struct IFilterGraph;
struct IEnumMediaTypes;
struct IReferenceClock;

// ---- media types -----------------------------------------------------------

// Major types, subtypes and format types of the media types our filters exchange.
inline constexpr GUID MEDIATYPE_Video = MakeGuid("{73646976-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIATYPE_Audio = MakeGuid("{73647561-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIATYPE_Stream = MakeGuid("{E436EB83-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIATYPE_AUXLine21Data = MakeGuid("{670AEA80-3A82-11D0-B79B-00AA003767A7}");
// Subtitle streams: their packets travel as MEDIASUBTYPE_CodecPacket with the codec
// parameters, from a file source or from a subtitle file beside the media file.
inline constexpr GUID MEDIATYPE_Subtitle = MakeGuid("{E487EB08-6B26-4BE9-9DD3-993434D313FD}");
inline constexpr GUID FORMAT_None = MakeGuid("{0F6417D6-C318-11D0-A43F-00A0C9223196}");
inline constexpr GUID FORMAT_VideoInfo = MakeGuid("{05589F80-C356-11CE-BF01-00AA0055595A}");
inline constexpr GUID FORMAT_VideoInfo2 = MakeGuid("{F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA}");
inline constexpr GUID FORMAT_WaveFormatEx = MakeGuid("{05589F81-C356-11CE-BF01-00AA0055595A}");

// A media type: what flows over one connection. The format block is owned by the
// structure's holder; use CopyMediaType / FreeMediaType (MediaType.h) to copy and free.
struct AM_MEDIA_TYPE {
    GUID majortype{};
    GUID subtype{};
    BOOL bFixedSizeSamples = TRUE;
    BOOL bTemporalCompression = FALSE;
    ULONG lSampleSize = 0;
    GUID formattype{};
    IUnknown* pUnk = nullptr;
    ULONG cbFormat = 0;
    BYTE* pbFormat = nullptr;
};

// ---- states, directions, information records -------------------------------

enum FILTER_STATE : int { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

enum PIN_DIRECTION : int { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

inline constexpr int MAX_PIN_NAME = 128;
inline constexpr int MAX_FILTER_NAME = 128;

// pFilter holds a reference the receiver releases.
struct PIN_INFO {
    struct IBaseFilter* pFilter = nullptr;
    PIN_DIRECTION dir = PINDIR_INPUT;
    WCHAR achName[MAX_PIN_NAME] = {};
};

// pGraph holds a reference (or is null when the filter is in no graph) the receiver releases.
struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME] = {};
    IFilterGraph* pGraph = nullptr;
};

// ---- interfaces ------------------------------------------------------------

struct IPin : IUnknown {
    VANTARO_INTERFACE("{56A86891-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    // Output pins: connect to pReceivePin, with pmt if given or with a type both accept.
    virtual HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) = 0;
    // Input pins: accept a connection from an output pin with this type.
    virtual HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT Disconnect() = 0;
    // The pin at the other end (with a reference), or VFW_E_NOT_CONNECTED.
    virtual HRESULT ConnectedTo(IPin** pPin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* pInfo) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* pPinDir) = 0;
    virtual HRESULT QueryId(LPWSTR* Id) = 0;  // allocated with CoTaskMemAlloc
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) = 0;
    virtual HRESULT QueryInternalConnections(IPin** apPin, ULONG* nPin) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) = 0;
};

struct IEnumPins : IUnknown {
    VANTARO_INTERFACE("{56A86892-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cPins) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** ppEnum) = 0;
};

// Media types handed out are allocated with CreateMediaType and freed by the
// receiver with DeleteMediaType (MediaType.h).
struct IEnumMediaTypes : IUnknown {
    VANTARO_INTERFACE("{89C31040-846B-11CE-97D3-00AA0055595A}", IUnknown)
    virtual HRESULT Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cMediaTypes) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** ppEnum) = 0;
};

struct IReferenceClock : IUnknown {
    VANTARO_INTERFACE("{56A86897-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT GetTime(REFERENCE_TIME* pTime) = 0;
};

struct IMediaFilter : IPersist {
    VANTARO_INTERFACE("{56A86899-0AD4-11CE-B03A-0020AF0BA770}", IPersist)
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // tStart: the reference-clock time that stream time 0 corresponds to.
    virtual HRESULT Run(REFERENCE_TIME tStart) = 0;
    // S_OK when the state is reached, VFW_S_STATE_INTERMEDIATE while still changing.
    virtual HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) = 0;
    // A null clock means no clock: render as fast as possible.
    virtual HRESULT SetSyncSource(IReferenceClock* pClock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** pClock) = 0;
};

struct IBaseFilter : IMediaFilter {
    VANTARO_INTERFACE("{56A86895-0AD4-11CE-B03A-0020AF0BA770}", IMediaFilter)
    virtual HRESULT EnumPins(IEnumPins** ppEnum) = 0;
    virtual HRESULT FindPin(LPCWSTR Id, IPin** ppPin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* pInfo) = 0;
    // Called by the graph when it adds (pGraph, pName) or removes (nullptr, nullptr) the filter.
    // The filter does not hold a reference to its graph.
    virtual HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* pVendorInfo) = 0;
};

struct IEnumFilters : IUnknown {
    VANTARO_INTERFACE("{56A86893-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cFilters) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** ppEnum) = 0;
};

struct IFilterGraph : IUnknown {
    VANTARO_INTERFACE("{56A8689F-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* pFilter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** ppEnum) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
    virtual HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT Reconnect(IPin* ppin) = 0;
    virtual HRESULT Disconnect(IPin* ppin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};

}  // namespace vantaro
