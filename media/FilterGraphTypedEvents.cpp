// TFilterGraph: the typed events. Each known event code raises one event
// property (the rows of FilterGraphEventTable.h), with arguments decoded from
// the event's two raw parameters by the decoders below. The arguments are
// worked out only once the property is known to be assigned, so an event nobody
// handles costs no more than finding its row.
//
// Value parameters are 32-bit quantities; the upper half of a pointer-sized
// parameter is ignored for them. Pointer parameters (interfaces, strings, a
// stream time) belong to the event and are given back by FreeEventParams after
// DoEvent returns, so they are only read here.
#include "FilterGraph.h"
#include "LanguageName.h"
#include "TimeCode.h"

#include "platform/dshow/interfaces/EventCodes.h"

namespace vantaro {

namespace {

LONG Value(LONG_PTR param) { return static_cast<LONG>(param); }
DWORD Unsigned(LONG_PTR param) { return static_cast<DWORD>(param); }
bool IsOne(LONG_PTR param) { return Value(param) == 1; }
bool NonZero(LONG_PTR param) { return Value(param) != 0; }

// The two halves of a packed size: width low, height high.
WORD LowWord(LONG_PTR param) { return static_cast<WORD>(Unsigned(param) & 0xFFFF); }
WORD HighWord(LONG_PTR param) { return static_cast<WORD>(Unsigned(param) >> 16); }

template <class I>
I* As(LONG_PTR param) {
    return reinterpret_cast<I*>(param);
}

std::u16string WideText(LONG_PTR param) {
    auto* text = reinterpret_cast<const char16_t*>(param);
    return text ? std::u16string(text) : std::u16string();
}

// A pointer to a stream time; 0 when there is none.
REFERENCE_TIME StreamTime(LONG_PTR param) {
    const REFERENCE_TIME* time = As<const REFERENCE_TIME>(param);
    return time ? *time : 0;
}

TVMRRenderDevice RenderDevice(LONG_PTR param) { return static_cast<TVMRRenderDevice>(Value(param)); }
_tagSND_DEVICE_ERROR SoundDeviceStage(LONG_PTR param) { return static_cast<_tagSND_DEVICE_ERROR>(Value(param)); }

// A playback rate in ten-thousandths.
float PlaybackRate(LONG_PTR param) { return static_cast<float>(Value(param) / 10000.0); }

// The packed DVD time code, and its fields as numbers.
tagDVD_TIMECODE TimeCode(LONG_PTR param) { return IntToTimeCode(Value(param)); }
int Hours(LONG_PTR param) {
    tagDVD_TIMECODE t = TimeCode(param);
    return t.Hours1 + 10 * t.Hours10;
}
int Minutes(LONG_PTR param) {
    tagDVD_TIMECODE t = TimeCode(param);
    return t.Minutes1 + 10 * t.Minutes10;
}
int Seconds(LONG_PTR param) {
    tagDVD_TIMECODE t = TimeCode(param);
    return t.Seconds1 + 10 * t.Seconds10;
}
int Frames(LONG_PTR param) {
    tagDVD_TIMECODE t = TimeCode(param);
    return t.Frames1 + 10 * t.Frames10;
}
// 25 or 30 frames per second, 0 when the time code names neither.
int FrameRate(LONG_PTR param) {
    switch (TimeCode(param).FrameRateCode) {
        case 1: return 25;
        case 3: return 30;
        default: return 0;
    }
}

// The four bytes of the parameter, lowest first: hours, minutes, seconds, frames.
tagDVD_HMSF_TIMECODE HMSFTimeCode(LONG_PTR param) {
    DWORD bits = Unsigned(param);
    tagDVD_HMSF_TIMECODE tc;
    tc.bHours = static_cast<BYTE>(bits & 0xFF);
    tc.bMinutes = static_cast<BYTE>((bits >> 8) & 0xFF);
    tc.bSeconds = static_cast<BYTE>((bits >> 16) & 0xFF);
    tc.bFrames = static_cast<BYTE>((bits >> 24) & 0xFF);
    return tc;
}

}  // namespace

// Other codes reach only the listeners and OnDSEvent.
void TFilterGraph::DoTypedEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) {
#define VANTARO_RAISE_EVENT(Name, Type, Code, ...)            \
    if (Event == Code) {                                       \
        if (F##Name) F##Name(this __VA_OPT__(, ) __VA_ARGS__); \
        return;                                                \
    }
#define VANTARO_RAISE_CHOSEN(Name, Code, Param1Value)      \
    if (Event == Code && Value(Param1) == Param1Value) {   \
        if (F##Name) F##Name(this);                        \
        return;                                            \
    }
#define VANTARO_RAISE_ASKED(Name, Type, Code, Raiser) \
    if (Event == Code) {                              \
        if (F##Name) Raiser(Event, Param1);           \
        return;                                       \
    }
    VANTARO_FILTER_GRAPH_EVENTS(VANTARO_RAISE_EVENT, VANTARO_RAISE_CHOSEN, VANTARO_RAISE_ASKED)
#undef VANTARO_RAISE_EVENT
#undef VANTARO_RAISE_CHOSEN
#undef VANTARO_RAISE_ASKED
}

// The stream's language comes from the DVD navigator, asked through the
// component itself (in DVD mode that reaches the DVD builder's navigator). No
// navigator: the event is not raised. A failed audio-language query raises
// EDirectShowException; a failed subpicture query reports LCID 0 and no name.
void TFilterGraph::DoDVDStreamChange(LONG Event, LONG_PTR Stream) {
    const bool audio = Event == EC_DVD_AUDIO_STREAM_CHANGE;
    ComPtr<IDvdInfo2> info = Query<IDvdInfo2>();
    if (!info) return;
    const LONG stream = Value(Stream);
    LCID lcid = 0;
    std::string language;
    if (audio) {
        CheckDSError(info->GetAudioLanguage(static_cast<ULONG>(stream), &lcid));
        language = LanguageName(lcid);
    } else if (SUCCEEDED(info->GetSubpictureLanguage(static_cast<ULONG>(stream), &lcid))) {
        language = LanguageName(lcid);
    } else {
        lcid = 0;
    }
    if (audio)
        FOnDVDAudioStreamChange(this, stream, static_cast<int>(lcid), language);
    else
        FOnDVDSubpictureStreamChange(this, stream, static_cast<int>(lcid), language);
}

}  // namespace vantaro
