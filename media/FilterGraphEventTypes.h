// The signatures of TFilterGraph's typed events and graph-building callbacks.
//
// Each typed event is decoded from one queued graph event (code plus two raw
// parameters); the sender is always the TFilterGraph. Interface pointers are
// passed as the event carried them and stay valid for the duration of the call
// only: a handler that keeps one takes its own reference (AddRef or ComPtr).
//
// The three building callbacks have no sender; their answer accepts (true) or
// refuses (false) a filter, or reports a pin as handled.
#pragma once

#include "platform/com/Moniker.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/vcl/Events.h"

#include <functional>
#include <string>

namespace vantaro {

// The render device a video renderer chose (EC_VMR_RENDERDEVICE_SET). Carries the
// platform's code unchanged, so values outside the named ones pass through too.
enum TVMRRenderDevice : int {
    rdOverlay = 1,
    rdVideoMemory = 2,
    rdSystemMemory = 4,
};

using TOnDSResult = std::function<void(TObject* sender, HRESULT Result)>;
using TOnGraphBufferingData = std::function<void(TObject* sender, bool Buffering)>;
using TOnGraphComplete = std::function<void(TObject* sender, HRESULT Result, IBaseFilter* Renderer)>;
using TOnGraphDeviceLost = std::function<void(TObject* sender, IUnknown* Device, bool Removed)>;
using TOnGraphEndOfSegment = std::function<void(TObject* sender, REFERENCE_TIME StreamTime, DWORD NumSegment)>;
using TOnGraphFullscreenLost = std::function<void(TObject* sender, IBaseFilter* Renderer)>;
using TOnGraphOleEvent =
    std::function<void(TObject* sender, const std::u16string& String1, const std::u16string& String2)>;
using TOnGraphOpeningFile = std::function<void(TObject* sender, bool opening)>;
using TOnGraphSNDDevError = std::function<void(TObject* sender, _tagSND_DEVICE_ERROR OccurWhen, DWORD ErrorCode)>;
using TOnGraphStreamControl = std::function<void(TObject* sender, IPin* PinSender, DWORD Cookie)>;
using TOnGraphStreamError = std::function<void(TObject* sender, HRESULT Operation, DWORD Value)>;
using TOnGraphVideoSizeChanged = std::function<void(TObject* sender, WORD Width, WORD height)>;
using TOnGraphTimeCodeAvailable = std::function<void(TObject* sender, IBaseFilter* From, DWORD DeviceID)>;
using TOnGraphEXTDeviceModeChange = std::function<void(TObject* sender, DWORD NewMode, DWORD DeviceID)>;
using TOnGraphVMRRenderDevice = std::function<void(TObject* sender, TVMRRenderDevice RenderDevice)>;

// Lang is the English name of the stream's language ("" when it has none).
using TOnDVDAudioStreamChange = std::function<void(TObject* sender, int stream, int lcid, const std::string& Lang)>;
using TOnDVDSubpictureStreamChange =
    std::function<void(TObject* sender, int SubNum, int lcid, const std::string& Lang)>;
// frate is 25 or 30 frames per second, 0 when the time code names neither.
using TOnDVDCurrentTime =
    std::function<void(TObject* sender, int Hours, int minutes, int seconds, int frames, int frate)>;
using TOnDVDTitleChange = std::function<void(TObject* sender, int title)>;
using TOnDVDChapterStart = std::function<void(TObject* sender, int chapter)>;
using TOnDVDValidUOPSChange = std::function<void(TObject* sender, int UOPS)>;
using TOnDVDChange = std::function<void(TObject* sender, int total, int current)>;
using TOnDVDStillOn = std::function<void(TObject* sender, bool NoButtonAvailable, int seconds)>;
using TOnDVDPlaybackRateChange = std::function<void(TObject* sender, float rate)>;
using TOnDVDParentalLevelChange = std::function<void(TObject* sender, int level)>;
using TOnDVDAnglesAvailable = std::function<void(TObject* sender, bool available)>;
using TOnDVDButtonAutoActivated = std::function<void(TObject* sender, DWORD Button)>;
using TOnDVDCMD = std::function<void(TObject* sender, DWORD CmdID)>;
using TOnDVDCurrentHMSFTime =
    std::function<void(TObject* sender, tagDVD_HMSF_TIMECODE HMSFTimeCode, const tagDVD_TIMECODE& TimeCode)>;
using TOnDVDKaraokeMode = std::function<void(TObject* sender, bool Played)>;

// Asked before the graph creates a registered filter. ClassID is GUID_NULL and
// FilterName empty when the filter's moniker does not tell them.
using TOnSelectedFilter =
    std::function<bool(IMoniker* Moniker, const std::u16string& FilterName, const CLSID& ClassID)>;
// Asked after the graph created a filter, before it is added.
using TOnCreatedFilter = std::function<bool(IBaseFilter* Filter, const CLSID& ClassID)>;
// Asked for an output pin the graph could not render; true when the handler dealt
// with it (for example connected it itself), after which the graph tries once more.
using TOnUnableToRender = std::function<bool(IPin* Pin)>;

}  // namespace vantaro
