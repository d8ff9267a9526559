// TFilterGraph: the typed events. Each known event code raises one event
// property, with arguments derived from the event's two raw parameters. The
// arguments are worked out only once the property is known to be assigned, so
// an event nobody handles costs no more than the switch.
//
// Value parameters are 32-bit quantities; the upper half of a pointer-sized
// parameter is ignored for them. Pointer parameters (interfaces, strings, a
// stream time) belong to the event and are given back by FreeEventParams after
// DoEvent returns, so they are only read here.
#include "DVDEventTables.h"
#include "FilterGraph.h"
#include "LanguageName.h"

#include "platform/dshow/interfaces/EventCodes.h"

namespace vantaro {

namespace {

// Signed, so a failure HRESULT such as 0x80004005 stays negative and FAILED recognises it.
LONG Value(LONG_PTR param) { return static_cast<LONG>(param); }
// Takes the same 32 bits as Value but without a sign: -1 becomes 4294967295.
DWORD Unsigned(LONG_PTR param) { return static_cast<DWORD>(param); }
// Exactly 1 counts as true; another non-zero value gives false.
bool IsOne(LONG_PTR param) { return Value(param) == 1; }

// Takes no reference and cannot verify the type, so the caller must name the interface that the
// event code prescribes. A zero parameter becomes a null pointer, which handlers have to expect.
template <class I>
I* As(LONG_PTR param) {
    return reinterpret_cast<I*>(param);
}

// Copies the text, so the string no longer depends on the event's memory. A null parameter gives
// an empty string.
std::u16string WideText(LONG_PTR param) {
    auto* text = reinterpret_cast<const char16_t*>(param);
    return text ? std::u16string(text) : std::u16string();
}

// The four bytes of the parameter, lowest first: hours, minutes, seconds, frames.
tagDVD_HMSF_TIMECODE HMSFTimeCode(LONG_PTR param) {
    // For example 0x0A1E2D01 gives hour 0x01 = 1, minute 0x2D = 45, second 0x1E = 30 and frame
    // 0x0A = 10.
    DWORD bits = Unsigned(param);
    tagDVD_HMSF_TIMECODE tc;
    tc.bHours = static_cast<BYTE>(bits & 0xFF);
    tc.bMinutes = static_cast<BYTE>((bits >> 8) & 0xFF);
    tc.bSeconds = static_cast<BYTE>((bits >> 16) & 0xFF);
    tc.bFrames = static_cast<BYTE>((bits >> 24) & 0xFF);
    return tc;
}

// Translates the rate code of a DVD time code. A handler that divides by the result has to allow
// for the 0 of the default case.
int FrameRate(BYTE code) {
    switch (code) {
        case 1: return 25;
        case 3: return 30;
        default: return 0;
    }
}

}  // namespace

// Called last by DoEvent, after the listeners and OnDSEvent have seen the raw event. Handlers run
// synchronously inside the HandleEvents loop, so a slow one delays the events queued behind it,
// and an exception leaves through this switch to WndProc. A new row in the event table needs a
// matching case here, otherwise its property is never raised.
void TFilterGraph::DoTypedEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) {
    switch (Event) {
        // ---- general events ----
        case EC_COMPLETE:
            if (FOnGraphComplete) FOnGraphComplete(this, Value(Param1), As<IBaseFilter>(Param2));
            break;
        case EC_USERABORT:
            if (FOnGraphUserAbort) FOnGraphUserAbort(this);
            break;
        case EC_ERRORABORT:
            if (FOnGraphErrorAbort) FOnGraphErrorAbort(this, Value(Param1));
            break;
        case EC_STREAM_ERROR_STOPPED:
            if (FOnGraphStreamErrorStopped) FOnGraphStreamErrorStopped(this, Value(Param1), Unsigned(Param2));
            break;
        case EC_STREAM_ERROR_STILLPLAYING:
            if (FOnGraphStreamErrorStillPlaying)
                FOnGraphStreamErrorStillPlaying(this, Value(Param1), Unsigned(Param2));
            break;
        case EC_ERROR_STILLPLAYING:
            if (FOnGraphErrorStillPlaying) FOnGraphErrorStillPlaying(this, Value(Param1));
            break;
        case EC_PALETTE_CHANGED:
            if (FOnGraphPaletteChanged) FOnGraphPaletteChanged(this);
            break;
        case EC_VIDEO_SIZE_CHANGED:
            if (FOnGraphVideoSizeChanged) {
                // Width is the low word and height the high word: 0x01E00280 gives 0x0280 = 640 by
                // 0x01E0 = 480. Working on an unsigned value keeps the shift from dragging a sign
                // bit into the height.
                DWORD size = Unsigned(Param1);
                FOnGraphVideoSizeChanged(this, static_cast<WORD>(size & 0xFFFF), static_cast<WORD>(size >> 16));
            }
            break;
        case EC_QUALITY_CHANGE:
            if (FOnGraphQualityChange) FOnGraphQualityChange(this);
            break;
        case EC_CLOCK_CHANGED:
            if (FOnGraphClockChanged) FOnGraphClockChanged(this);
            break;
        case EC_PAUSED:
            if (FOnGraphPaused) FOnGraphPaused(this, Value(Param1));
            break;
        case EC_OPENING_FILE:
            // The same code announces both the start (1) and the end (0) of opening;
            // EC_BUFFERING_DATA below works the same way.
            if (FOnGraphOpeningFile) FOnGraphOpeningFile(this, IsOne(Param1));
            break;
        case EC_BUFFERING_DATA:
            if (FOnGraphBufferingData) FOnGraphBufferingData(this, IsOne(Param1));
            break;
        case EC_FULLSCREEN_LOST:
            // For this code the renderer arrives in the second parameter, not the first.
            if (FOnGraphFullscreenLost) FOnGraphFullscreenLost(this, As<IBaseFilter>(Param2));
            break;
        case EC_OLE_EVENT:
            if (FOnGraphOleEvent) FOnGraphOleEvent(this, WideText(Param1), WideText(Param2));
            break;
        case EC_STREAM_CONTROL_STOPPED:
            // The cookie is the number the application gave to IAMStreamControl when it asked for
            // the stop or start, which lets a handler match the event to its request.
            if (FOnGraphStreamControlStopped) FOnGraphStreamControlStopped(this, As<IPin>(Param1), Unsigned(Param2));
            break;
        case EC_STREAM_CONTROL_STARTED:
            if (FOnGraphStreamControlStarted) FOnGraphStreamControlStarted(this, As<IPin>(Param1), Unsigned(Param2));
            break;
        case EC_END_OF_SEGMENT:
            if (FOnGraphEndOfSegment) {
                // The time is a 64-bit count of 100 ns units, too wide for a 32-bit parameter, so
                // the event carries a pointer to it. 10000000 stands for one second; a null
                // pointer is reported as 0.
                const REFERENCE_TIME* time = As<const REFERENCE_TIME>(Param1);
                FOnGraphEndOfSegment(this, time ? *time : 0, Unsigned(Param2));
            }
            break;
        case EC_DEVICE_LOST:
            if (FOnGraphDeviceLost) FOnGraphDeviceLost(this, As<IUnknown>(Param1), IsOne(Param2));
            break;
        case EC_STEP_COMPLETE:
            if (FOnGraphStepComplete) FOnGraphStepComplete(this);
            break;
        case EC_TIMECODE_AVAILABLE:
            if (FOnGraphTimeCodeAvailable) FOnGraphTimeCodeAvailable(this, As<IBaseFilter>(Param1), Unsigned(Param2));
            break;
        case EC_EXTDEVICE_MODE_CHANGE:
            if (FOnGraphEXTDeviceModeChange) FOnGraphEXTDeviceModeChange(this, Unsigned(Param1), Unsigned(Param2));
            break;
        case EC_GRAPH_CHANGED:
            if (FOnGraphChanged) FOnGraphChanged(this);
            break;
        case EC_CLOCK_UNSET:
            if (FOnGraphClockUnset) FOnGraphClockUnset(this);
            break;
        case EC_VMR_RENDERDEVICE_SET:
            // The enum has int as its fixed underlying type, so the cast is well defined for codes
            // without a name too.
            if (FOnGraphVMRRenderDevice) FOnGraphVMRRenderDevice(this, static_cast<TVMRRenderDevice>(Value(Param1)));
            break;
        case EC_SNDDEV_IN_ERROR:
            if (FOnGraphSNDDevInError)
                FOnGraphSNDDevInError(this, static_cast<_tagSND_DEVICE_ERROR>(Value(Param1)), Unsigned(Param2));
            break;
        case EC_SNDDEV_OUT_ERROR:
            if (FOnGraphSNDDevOutError)
                FOnGraphSNDDevOutError(this, static_cast<_tagSND_DEVICE_ERROR>(Value(Param1)), Unsigned(Param2));
            break;

        // ---- DVD events ----
        case EC_DVD_DOMAIN_CHANGE:
        case EC_DVD_ERROR:
        case EC_DVD_WARNING: {
            // These three codes share one shape: the first parameter selects which property to
            // raise. The lookup returns a pointer to that property's getter, so a change to
            // DVD_DOMAIN_Stop ends in OnDVDDomainStop.
            TNotifyEventReader reader = Event == EC_DVD_DOMAIN_CHANGE ? DVDDomainEvent(Value(Param1))
                                        : Event == EC_DVD_ERROR       ? DVDErrorEvent(Value(Param1))
                                                                      : DVDWarningEvent(Value(Param1));
            // A value that has no property of its own raises no typed event; the listeners and
            // OnDSEvent have already received it.
            if (!reader) break;
            // Calls the getter through the member pointer on this component; the handler it
            // returns may still be unassigned, hence the test that follows.
            const TNotifyEvent& handler = (this->*reader)();
            if (handler) handler(this);
            break;
        }
        case EC_DVD_TITLE_CHANGE:
            if (FOnDVDTitleChange) FOnDVDTitleChange(this, Value(Param1));
            break;
        case EC_DVD_CHAPTER_START:
            if (FOnDVDChapterStart) FOnDVDChapterStart(this, Value(Param1));
            break;
        case EC_DVD_AUDIO_STREAM_CHANGE:
        case EC_DVD_SUBPICTURE_STREAM_CHANGE:
            // Whether a handler is assigned is tested inside, because the two codes use different
            // properties.
            DoDVDStreamChange(Event, Param1);
            break;
        case EC_DVD_ANGLE_CHANGE:
            // The total comes first and the current one second, in the order of TOnDVDChange; the
            // button event does the same.
            if (FOnDVDAngleChange) FOnDVDAngleChange(this, Value(Param1), Value(Param2));
            break;
        case EC_DVD_BUTTON_CHANGE:
            if (FOnDVDButtonChange) FOnDVDButtonChange(this, Value(Param1), Value(Param2));
            break;
        case EC_DVD_VALID_UOPS_CHANGE:
            // The value is a mask with one bit per user operation, handed on whole for the handler
            // to test.
            if (FOnDVDValidUOPSChange) FOnDVDValidUOPSChange(this, Value(Param1));
            break;
        case EC_DVD_STILL_ON:
            // An endless still is sent as 0xFFFFFFFF seconds, which Value turns into -1.
            if (FOnDVDStillOn) FOnDVDStillOn(this, IsOne(Param1), Value(Param2));
            break;
        case EC_DVD_STILL_OFF:
            if (FOnDVDStillOff) FOnDVDStillOff(this);
            break;
        case EC_DVD_CURRENT_TIME:
            if (FOnDVDCurrentTime) {
                // The time code holds decimal digits, units and tens in separate fields: Minutes10
                // = 4 and Minutes1 = 7 give 7 + 10 * 4 = 47.
                tagDVD_TIMECODE t = IntToTimeCode(Value(Param1));
                FOnDVDCurrentTime(this, t.Hours1 + 10 * t.Hours10, t.Minutes1 + 10 * t.Minutes10,
                                  t.Seconds1 + 10 * t.Seconds10, t.Frames1 + 10 * t.Frames10,
                                  FrameRate(t.FrameRateCode));
            }
            break;
        case EC_DVD_CHAPTER_AUTOSTOP:
            if (FOnDVDChapterAutoStop) FOnDVDChapterAutoStop(this);
            break;
        case EC_DVD_NO_FP_PGC:
            if (FOnDVDNoFP_PGC) FOnDVDNoFP_PGC(this);
            break;
        case EC_DVD_PLAYBACK_RATE_CHANGE:
            // The rate arrives multiplied by 10000: 5000 becomes 0.5 and 20000 becomes 2.0.
            // Reading it as signed keeps backward rates negative, and the floating-point divisor
            // keeps the fraction.
            if (FOnDVDPlaybackRateChange)
                FOnDVDPlaybackRateChange(this, static_cast<float>(Value(Param1) / 10000.0));
            break;
        case EC_DVD_PARENTAL_LEVEL_CHANGE:
            if (FOnDVDParentalLevelChange) FOnDVDParentalLevelChange(this, Value(Param1));
            break;
        case EC_DVD_PLAYBACK_STOPPED:
            if (FOnDVDPlaybackStopped) FOnDVDPlaybackStopped(this);
            break;
        case EC_DVD_ANGLES_AVAILABLE:
            if (FOnDVDAnglesAvailable) FOnDVDAnglesAvailable(this, IsOne(Param1));
            break;
        case EC_DVD_PLAYPERIOD_AUTOSTOP:
            if (FOnDVDPlayPeriodAutoStop) FOnDVDPlayPeriodAutoStop(this);
            break;
        case EC_DVD_BUTTON_AUTO_ACTIVATED:
            if (FOnDVDButtonAutoActivated) FOnDVDButtonAutoActivated(this, Unsigned(Param1));
            break;
        case EC_DVD_CMD_START:
            if (FOnDVDCMDStart) FOnDVDCMDStart(this, Unsigned(Param1));
            break;
        case EC_DVD_CMD_END:
            // The handler gets just the command's id; the second parameter of both command events
            // is available through OnDSEvent.
            if (FOnDVDCMDEnd) FOnDVDCMDEnd(this, Unsigned(Param1));
            break;
        case EC_DVD_DISC_EJECTED:
            if (FOnDVDDiscEjected) FOnDVDDiscEjected(this);
            break;
        case EC_DVD_DISC_INSERTED:
            if (FOnDVDDiscInserted) FOnDVDDiscInserted(this);
            break;
        case EC_DVD_CURRENT_HMSF_TIME:
            if (FOnDVDCurrentHMSFTime) {
                tagDVD_TIMECODE timeCode = IntToTimeCode(Value(Param2));
                FOnDVDCurrentHMSFTime(this, HMSFTimeCode(Param1), timeCode);
            }
            break;
        case EC_DVD_KARAOKE_MODE:
            // Here a non-zero value of any size means true, unlike the IsOne test used for the
            // other flags.
            if (FOnDVDKaraokeMode) FOnDVDKaraokeMode(this, Value(Param1) != 0);
            break;
        case EC_STREAM_SELECTION_CHANGED:
            // RenderFile and RenderFileEx raise this property directly as well, so its handler
            // must cope with being called from inside a rendering call.
            if (FOnGraphTracksChanged) FOnGraphTracksChanged(this);
            break;
        default:
            break;  // other codes reach only the listeners and OnDSEvent
    }
}

// The stream's language comes from the DVD navigator, asked through the
// component itself (in DVD mode that reaches the DVD builder's navigator). No
// navigator: the event is not raised. A failed audio-language query raises
// EDirectShowException; a failed subpicture query reports LCID 0 and no name.
void TFilterGraph::DoDVDStreamChange(LONG Event, LONG_PTR Stream) {
    const bool audio = Event == EC_DVD_AUDIO_STREAM_CHANGE;
    // Tests the property belonging to this kind of stream before the navigator is asked, so an
    // unhandled event costs no query and cannot raise.
    if (audio ? !FOnDVDAudioStreamChange : !FOnDVDSubpictureStreamChange) return;
    ComPtr<IDvdInfo2> info = Query<IDvdInfo2>();
    if (!info) return;
    // When no stream is selected the parameter is 0xFFFFFFFF, which the handler receives as -1.
    const LONG stream = Value(Stream);
    LCID lcid = 0;
    std::string language;
    if (audio) {
        // If this raises, the handler is not called; HandleEvents still gives the event's
        // parameters back while the exception passes through.
        CheckDSError(info->GetAudioLanguage(static_cast<ULONG>(stream), &lcid));
        language = LanguageName(lcid);
    } else if (SUCCEEDED(info->GetSubpictureLanguage(static_cast<ULONG>(stream), &lcid))) {
        language = LanguageName(lcid);
    } else {
        // Clears whatever the failed call may have written, so the id agrees with the empty
        // language name.
        lcid = 0;
    }
    // Has to follow the same flag as the test at the top: the other property may be empty, and
    // calling an empty std::function throws.
    if (audio)
        FOnDVDAudioStreamChange(this, stream, static_cast<int>(lcid), language);
    else
        FOnDVDSubpictureStreamChange(this, stream, static_cast<int>(lcid), language);
}

}  // namespace vantaro
