// TFilterGraph's typed events, fed through the graph's real event queue: which
// event each code and parameter pair raises and with what arguments, the order
// listeners -> OnDSEvent -> typed event, and a raising handler that leaves the
// rest of the queue for the next notification.
#include "TestComponents.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Stand-ins in the table for parameters that must point at something real.
constexpr LONG_PTR kFilter = -101;  // a filter (the audio renderer)
// These negative numbers are markers only. The table test swaps them for real addresses before the
// event is queued, so a case cannot use -101 to -105 as plain values; other negatives, such as the
// -1 of a still without a time, go through unchanged.
constexpr LONG_PTR kPin = -102;     // its input pin
constexpr LONG_PTR kText1 = -103;   // u"first"
constexpr LONG_PTR kText2 = -104;   // u"second"
constexpr LONG_PTR kTime = -105;    // a REFERENCE_TIME of 123456789012

// The cast to unsigned lets a negative HRESULT print as its eight hex digits. "0x" with eight
// digits and the closing zero takes 11 of the 16 chars.
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// %g drops trailing zeros, so a rate of 1.0 is written "1" and 0.5 stays "0.5", where
// std::to_string would give "1.000000".
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Assigns every typed event of the graph; each writes its name and arguments.
class TypedEventLog {
public:
    // The handlers capture this and append to lines, so the object has to stay in place and alive
    // while events are being delivered. It leaves OnDSEvent alone, because the fixture counts
    // deliveries there.
    TypedEventLog(TFilterGraph& graph, IBaseFilter* filter, IPin* pin) : graph_(graph), filter_(filter), pin_(pin) {
        AssignGeneral();
        AssignDVD();
    }
    Lines lines;

private:
    // A wrong sender is written into the line instead of being checked apart, so the comparison
    // with the expected lines fails and shows which event it was.
    void Add(TObject* sender, std::string text) {
        lines.push_back(sender == &graph_ ? std::move(text) : "wrong sender: " + text);
    }
    // Compares plain addresses: the graph has to hand on the same interface pointer that was put
    // into the event. "other" marks a pointer that was changed on the way.
    std::string Ptr(const void* p) const {
        if (!p) return "null";
        if (p == filter_) return "filter";
        if (p == pin_) return "pin";
        return "other";
    }
    // The name is captured by value, because the parameter is gone by the time the event fires.
    // The other makers below do the same.
    TNotifyEvent Notify(std::string name) {
        return [this, name](TObject* s) { Add(s, name); };
    }
    TOnDSResult Result(std::string name) {
        return [this, name](TObject* s, HRESULT hr) { Add(s, name + " " + Hex(hr)); };
    }
    TOnGraphStreamError StreamError(std::string name) {
        return
            [this, name](TObject* s, HRESULT op, DWORD v) { Add(s, name + " " + Hex(op) + " " + std::to_string(v)); };
    }
    // The pin is written by its role and the cookie as a number, so an expected line such as "pin
    // 42" does not depend on addresses.
    TOnGraphStreamControl StreamControl(std::string name) {
        return [this, name](TObject* s, IPin* p, DWORD c) { Add(s, name + " " + Ptr(p) + " " + std::to_string(c)); };
    }
    TOnGraphSNDDevError SoundError(std::string name) {
        return [this, name](TObject* s, _tagSND_DEVICE_ERROR when, DWORD code) {
            Add(s, name + " " + std::to_string(when) + " " + std::to_string(code));
        };
    }
    // Writes the two numbers in the order the handler receives them, so the case with parameters 4
    // and 2 expects "4 2" and would show them swapped.
    TOnDVDChange Change(std::string name) {
        return [this, name](TObject* s, int total, int current) {
            Add(s, name + " " + std::to_string(total) + " " + std::to_string(current));
        };
    }
    TOnDVDCMD Command(std::string name) {
        return [this, name](TObject* s, DWORD id) { Add(s, name + " " + std::to_string(id)); };
    }
    template <class E>
    std::function<void(TObject*, E)> One(std::string name) {
        // E has to be a number or an unscoped enum, since std::to_string takes it through an
        // implicit conversion. E must also match the event's own argument type, as with DWORD and
        // int below.
        return [this, name](TObject* s, E v) { Add(s, name + " " + std::to_string(v)); };
    }
    std::function<void(TObject*, bool)> Bool(std::string name) {
        return [this, name](TObject* s, bool v) { Add(s, name + " " + Flag(v)); };
    }

    void AssignGeneral() {
        TFilterGraph& g = graph_;
        g.SetOnGraphComplete([this](TObject* s, HRESULT hr, IBaseFilter* f) {
            Add(s, "OnGraphComplete " + Hex(hr) + " " + Ptr(f));
        });
        g.SetOnGraphUserAbort(Notify("OnGraphUserAbort"));
        g.SetOnGraphErrorAbort(Result("OnGraphErrorAbort"));
        g.SetOnGraphStreamErrorStopped(StreamError("OnGraphStreamErrorStopped"));
        g.SetOnGraphStreamErrorStillPlaying(StreamError("OnGraphStreamErrorStillPlaying"));
        g.SetOnGraphErrorStillPlaying(Result("OnGraphErrorStillPlaying"));
        g.SetOnGraphPaletteChanged(Notify("OnGraphPaletteChanged"));
        // Both sizes come packed in the first parameter, width in the low word and height in the
        // high word: (480 << 16) | 640 gives 640 and 480. 0xFFFF0001 gives 1 and 65535, which
        // shows that the height is not read as a signed number.
        g.SetOnGraphVideoSizeChanged([this](TObject* s, WORD w, WORD h) {
            Add(s, "OnGraphVideoSizeChanged " + std::to_string(w) + " " + std::to_string(h));
        });
        g.SetOnGraphQualityChange(Notify("OnGraphQualityChange"));
        g.SetOnGraphClockChanged(Notify("OnGraphClockChanged"));
        g.SetOnGraphPaused(Result("OnGraphPaused"));
        // The first parameter counts as true only when it is 1: the cases with 2 and 0 both expect
        // false.
        g.SetOnGraphOpeningFile(Bool("OnGraphOpeningFile"));
        g.SetOnGraphBufferingData(Bool("OnGraphBufferingData"));
        g.SetOnGraphFullscreenLost([this](TObject* s, IBaseFilter* f) { Add(s, "OnGraphFullscreenLost " + Ptr(f)); });
        // The event passes two pointers to text and the handler gets strings. value() throws if a
        // string cannot be turned into UTF-8, so damaged text does not pass unseen.
        g.SetOnGraphOleEvent([this](TObject* s, const std::u16string& a, const std::u16string& b) {
            Add(s, "OnGraphOleEvent " + Utf16ToUtf8(a).value() + "|" + Utf16ToUtf8(b).value());
        });
        g.SetOnGraphStreamControlStopped(StreamControl("OnGraphStreamControlStopped"));
        g.SetOnGraphStreamControlStarted(StreamControl("OnGraphStreamControlStarted"));
        // The first parameter is a pointer to the time, not the time itself. The table uses
        // 123456789012, which does not fit in 32 bits, so a shortened value would show.
        g.SetOnGraphEndOfSegment([this](TObject* s, REFERENCE_TIME t, DWORD n) {
            Add(s, "OnGraphEndOfSegment " + std::to_string(t) + " " + std::to_string(n));
        });
        // The second parameter tells the two cases apart: 1 is expected as removed, 0 as not
        // removed.
        g.SetOnGraphDeviceLost([this](TObject* s, IUnknown* d, bool removed) {
            Add(s, "OnGraphDeviceLost " + Ptr(d) + " " + Flag(removed));
        });
        g.SetOnGraphStepComplete(Notify("OnGraphStepComplete"));
        g.SetOnGraphTimeCodeAvailable([this](TObject* s, IBaseFilter* f, DWORD id) {
            Add(s, "OnGraphTimeCodeAvailable " + Ptr(f) + " " + std::to_string(id));
        });
        g.SetOnGraphEXTDeviceModeChange([this](TObject* s, DWORD mode, DWORD id) {
            Add(s, "OnGraphEXTDeviceModeChange " + std::to_string(mode) + " " + std::to_string(id));
        });
        g.SetOnGraphChanged(Notify("OnGraphChanged"));
        g.SetOnGraphClockUnset(Notify("OnGraphClockUnset"));
        // The number is passed on as it is, without being limited to known devices: the table
        // expects both 2 and 7 to come through.
        g.SetOnGraphVMRRenderDevice(One<TVMRRenderDevice>("OnGraphVMRRenderDevice"));
        g.SetOnGraphSNDDevInError(SoundError("OnGraphSNDDevInError"));
        g.SetOnGraphSNDDevOutError(SoundError("OnGraphSNDDevOutError"));
    }

    void AssignDVD() {
        TFilterGraph& g = graph_;
        // The five domain events share one event code, and the first parameter, 1 to 5, picks
        // among them. For 0 and 6 the table expects no typed event.
        g.SetOnDVDDomainFirstPlay(Notify("OnDVDDomainFirstPlay"));
        g.SetOnDVDDomainVideoManagerMenu(Notify("OnDVDDomainVideoManagerMenu"));
        g.SetOnDVDDomainVideoTitleSetMenu(Notify("OnDVDDomainVideoTitleSetMenu"));
        g.SetOnDVDDomainTitle(Notify("OnDVDDomainTitle"));
        g.SetOnDVDDomainStop(Notify("OnDVDDomainStop"));
        g.SetOnDVDTitleChange(One<int>("OnDVDTitleChange"));
        g.SetOnDVDChapterStart(One<int>("OnDVDChapterStart"));
        // Without a DVD navigator these two are never raised (see DvdLanguageTest).
        g.SetOnDVDAudioStreamChange(
            [this](TObject* s, int, int, const std::string&) { Add(s, "OnDVDAudioStreamChange"); });
        // Assigned all the same, so that if the event did fire it would leave a line and break the
        // case that expects none.
        g.SetOnDVDSubpictureStreamChange(
            [this](TObject* s, int, int, const std::string&) { Add(s, "OnDVDSubpictureStreamChange"); });
        g.SetOnDVDAngleChange(Change("OnDVDAngleChange"));
        g.SetOnDVDButtonChange(Change("OnDVDButtonChange"));
        // Written in decimal, so the parameter 0x1234 appears as 4660 in the table.
        g.SetOnDVDValidUOPSChange(One<int>("OnDVDValidUOPSChange"));
        // noButton is true for a first parameter of 1 and false for 2. The seconds are handed on
        // unchanged, including -1.
        g.SetOnDVDStillOn([this](TObject* s, bool noButton, int seconds) {
            Add(s, "OnDVDStillOn " + Flag(noButton) + " " + std::to_string(seconds));
        });
        g.SetOnDVDStillOff(Notify("OnDVDStillOff"));
        // The units digit stands above the tens digit in each pair. 0x21436587 gives 12, 34 and
        // 56; the frames are 8 plus ten times the tens bits of the lowest nibble (7 is binary 01
        // 11), so 18, and the rate code 3 becomes 30. 0x12345601 gives 21 43 65 0 at 25, for the
        // digits are not checked against a clock. Rate code 2 gives a rate of 0.
        g.SetOnDVDCurrentTime([this](TObject* s, int h, int m, int sec, int f, int rate) {
            Add(s, "OnDVDCurrentTime " + std::to_string(h) + " " + std::to_string(m) + " " + std::to_string(sec) + " " +
                       std::to_string(f) + " " + std::to_string(rate));
        });
        // Errors 1 to 8 arrive under one event code and each has its own event here. 0 and 9, just
        // outside that range, are expected to raise none.
        g.SetOnDVDErrorUnexpected(Notify("OnDVDErrorUnexpected"));
        g.SetOnDVDErrorCopyProtectFail(Notify("OnDVDErrorCopyProtectFail"));
        g.SetOnDVDErrorInvalidDVD1_0Disc(Notify("OnDVDErrorInvalidDVD1_0Disc"));
        g.SetOnDVDErrorInvalidDiscRegion(Notify("OnDVDErrorInvalidDiscRegion"));
        g.SetOnDVDErrorLowParentalLevel(Notify("OnDVDErrorLowParentalLevel"));
        g.SetOnDVDErrorMacrovisionFail(Notify("OnDVDErrorMacrovisionFail"));
        g.SetOnDVDErrorIncompatibleSystemAndDecoderRegions(Notify("OnDVDErrorIncompatibleSystemAndDecoderRegions"));
        g.SetOnDVDErrorIncompatibleDiscAndDecoderRegions(Notify("OnDVDErrorIncompatibleDiscAndDecoderRegions"));
        // Warnings work in the same way with the numbers 1 to 6; the table tries 7 as the first
        // one without an event.
        g.SetOnDVDWarningInvalidDVD1_0Disc(Notify("OnDVDWarningInvalidDVD1_0Disc"));
        g.SetOnDVDWarningFormatNotSupported(Notify("OnDVDWarningFormatNotSupported"));
        g.SetOnDVDWarningIllegalNavCommand(Notify("OnDVDWarningIllegalNavCommand"));
        g.SetOnDVDWarningOpen(Notify("OnDVDWarningOpen"));
        g.SetOnDVDWarningSeek(Notify("OnDVDWarningSeek"));
        g.SetOnDVDWarningRead(Notify("OnDVDWarningRead"));
        g.SetOnDVDChapterAutoStop(Notify("OnDVDChapterAutoStop"));
        g.SetOnDVDNoFP_PGC(Notify("OnDVDNoFP_PGC"));
        // The parameter is the rate times 10000 with its sign kept: 5000 becomes 0.5 and -20000
        // becomes -2.
        g.SetOnDVDPlaybackRateChange(
            [this](TObject* s, float rate) { Add(s, "OnDVDPlaybackRateChange " + Num(rate)); });
        g.SetOnDVDParentalLevelChange(One<int>("OnDVDParentalLevelChange"));
        g.SetOnDVDPlaybackStopped(Notify("OnDVDPlaybackStopped"));
        g.SetOnDVDAnglesAvailable(Bool("OnDVDAnglesAvailable"));
        g.SetOnDVDPlayPeriodAutoStop(Notify("OnDVDPlayPeriodAutoStop"));
        g.SetOnDVDButtonAutoActivated(One<DWORD>("OnDVDButtonAutoActivated"));
        g.SetOnDVDCMDStart(Command("OnDVDCMDStart"));
        g.SetOnDVDCMDEnd(Command("OnDVDCMDEnd"));
        g.SetOnDVDDiscEjected(Notify("OnDVDDiscEjected"));
        g.SetOnDVDDiscInserted(Notify("OnDVDDiscInserted"));
        // The first parameter holds one byte for each part, hours lowest: 0x04030201 is written
        // 1:2:3:4. The second is the packed time code, whose fields are written one by one, units
        // before tens, so 0x21436587 gives 21436581 and then rate code 3. The lowest nibble, 7, is
        // split into the last 1 and that 3.
        g.SetOnDVDCurrentHMSFTime([this](TObject* s, tagDVD_HMSF_TIMECODE hmsf, const tagDVD_TIMECODE& t) {
            // Taking a BYTE gives the lambda a number to print and lets it accept bit fields,
            // which are copied into the parameter.
            auto n = [](BYTE b) { return std::to_string(b); };
            Add(s, "OnDVDCurrentHMSFTime " + n(hmsf.bHours) + ":" + n(hmsf.bMinutes) + ":" + n(hmsf.bSeconds) + ":" +
                       n(hmsf.bFrames) + " " + n(t.Hours1) + n(t.Hours10) + n(t.Minutes1) + n(t.Minutes10) +
                       n(t.Seconds1) + n(t.Seconds10) + n(t.Frames1) + n(t.Frames10) + "/" + n(t.FrameRateCode));
        });
        // Unlike the opening-file, buffering and angle flags, a first parameter of 2 is expected
        // as true here and 0 as false.
        g.SetOnDVDKaraokeMode(Bool("OnDVDKaraokeMode"));
    }

    TFilterGraph& graph_;
    const void* filter_;
    const void* pin_;
};

// Graph events need the GUI loop: the queue posts one message per event.
class TypedEvents : public ::testing::Test {
protected:
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    ComPtr<IBaseFilter> filter;
    ComPtr<IPin> pin;
    ComPtr<IMediaEventSink> sink;
    // Counts the calls of OnDSEvent. Raise uses it to tell that an event has arrived, even one
    // that has no typed event.
    int rawSeen = 0;

    void SetUp() override {
        // A real filter with a real pin is needed, because some events carry such pointers as
        // parameters. ASSERT in SetUp keeps the test body from running without them.
        ASSERT_EQ(CoCreateInstanceAs(CLSID_AudioRenderer, filter.Put()), S_OK);
        TPinList pins(filter.Get());
        ASSERT_GT(pins.Count(), 0);
        pin = pins[0];
        // A test that sets its own OnDSEvent replaces this handler and has to go on increasing
        // rawSeen, or Raise waits ten seconds and fails.
        graph->SetOnDSEvent([this](TComponent*, LONG, LONG_PTR, LONG_PTR) { ++rawSeen; });
        graph->SetActive(true);
        // Events go in through the graph's own sink, the way a filter would report them, so they
        // pass through the real queue and window message before a handler sees them.
        ASSERT_EQ(graph->QueryInterface(IMediaEventSink::iid, sink.PutVoid()), S_OK);
        // EC_COMPLETE is otherwise collected from the renderers while running.
        ComPtr<IMediaEventEx> events;
        ASSERT_EQ(graph->QueryInterface(IMediaEventEx::iid, events.PutVoid()), S_OK);
        // With the default handling cancelled, the graph hands the EC_COMPLETE cases on as they
        // were queued, with their own result and filter.
        events->CancelDefaultHandling(EC_COMPLETE);
    }
    void TearDown() override { graph->SetActive(false); }

    template <class Pred>
    bool PumpUntil(Pred done) {
        // The limit only bounds a failing test. A steady clock is used so that a change of the
        // system time cannot shorten or stretch it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ProcessMessages();
            // Checked again after pumping so that no time is lost sleeping once the event has
            // come; the table runs this for each of its cases.
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Queues one event and delivers it.
    void Raise(LONG code, LONG_PTR p1, LONG_PTR p2) {
        // Read before the event is queued, so that only a delivery after this point ends the wait.
        int before = rawSeen;
        ASSERT_EQ(sink->Notify(code, p1, p2), S_OK);
        // OnDSEvent comes before the typed event, but the condition is looked at only between
        // rounds of ProcessMessages, not from inside a handler. The callers therefore read the
        // typed result as soon as this returns. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(PumpUntil([&] { return rawSeen > before; })) << "event " << code << " not delivered";
    }
};

// One row of the table: the event as it is queued and the single line that TypedEventLog should
// write for it.
struct EventCase {
    LONG code;
    LONG_PTR p1, p2;
    const char* fired;  // "" when nothing beyond OnDSEvent may be raised
};

// GoogleTest finds this by its name and the argument's namespace and uses it to describe a failing
// case; otherwise it would print the bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << "code " << c.code << " (" << c.p1 << ", " << c.p2 << ") -> \"" << c.fired << "\"";
}

// Joins the graph fixture with the table parameter, so each case starts with a fresh graph and an
// empty queue.
class TypedEventTable : public TypedEvents, public ::testing::WithParamInterface<EventCase> {};

TEST_P(TypedEventTable, RaisesItsEventWithDerivedArguments) {
    const EventCase& c = GetParam();
    // The texts and the time live on this stack frame, and the event carries only their addresses.
    // That works because Raise waits for the delivery before the function goes on.
    const char16_t first[] = u"first";
    const char16_t second[] = u"second";
    REFERENCE_TIME time = 123456789012;
    // Turns the markers of the table into addresses that exist only now, since the filter and pin
    // are created in SetUp, after the table was built. Numbers that are not markers pass through.
    auto actual = [&](LONG_PTR p) -> LONG_PTR {
        switch (p) {
            case kFilter: return reinterpret_cast<LONG_PTR>(filter.Get());
            case kPin: return reinterpret_cast<LONG_PTR>(pin.Get());
            case kText1: return reinterpret_cast<LONG_PTR>(first);
            case kText2: return reinterpret_cast<LONG_PTR>(second);
            case kTime: return reinterpret_cast<LONG_PTR>(&time);
            default: return p;
        }
    };
    TypedEventLog typed(*graph, filter.Get(), pin.Get());
    Raise(c.code, actual(c.p1), actual(c.p2));
    Lines expected;
    // An empty text leaves expected empty, so the comparison then demands that no typed event was
    // raised at all. Comparing whole lists also catches an event raised twice or a second one
    // beside the right one.
    if (*c.fired) expected.push_back(c.fired);
    EXPECT_EQ(typed.lines, expected);
}

// The cast to LONG makes the code negative before it widens to LONG_PTR, the form a failed HRESULT
// has as a parameter: on 64 bits -2147467259, not 2147500037. Hex brings it back to 0x80004005.
constexpr LONG_PTR kFail = static_cast<LONG>(0x80004005);
constexpr LONG_PTR kNoMemory = static_cast<LONG>(0x8007000E);

// Packed DVD time code with, from the top, the nibbles 2 1 4 3 6 5 8 and in the
// lowest nibble frames-tens 1 and rate code 3 (30 frames/s).
constexpr LONG_PTR kTimeCode = 0x21436587;
// Nibbles 1 2 3 4 5 6 from the top and a lowest byte of 1: no range check.
constexpr LONG_PTR kTimeCodeOutOfRange = 0x12345601;

// Where an event has two parameters, the rows give them different values, so a swap or a lost
// parameter shows in the text. GoogleTest allows only letters, digits and underscores in these
// names, so the cases are named by their index, counted from 0 in this suite.
INSTANTIATE_TEST_SUITE_P(
    General, TypedEventTable,
    ::testing::Values(EventCase{EC_COMPLETE, kFail, kFilter, "OnGraphComplete 0x80004005 filter"},
                      EventCase{EC_COMPLETE, S_OK, 0, "OnGraphComplete 0x00000000 null"},
                      EventCase{EC_USERABORT, 0, 0, "OnGraphUserAbort"},
                      EventCase{EC_ERRORABORT, kNoMemory, 0, "OnGraphErrorAbort 0x8007000E"},
                      EventCase{EC_STREAM_ERROR_STOPPED, kFail, 7, "OnGraphStreamErrorStopped 0x80004005 7"},
                      EventCase{EC_STREAM_ERROR_STILLPLAYING, kFail, 8, "OnGraphStreamErrorStillPlaying 0x80004005 8"},
                      EventCase{EC_ERROR_STILLPLAYING, kNoMemory, 0, "OnGraphErrorStillPlaying 0x8007000E"},
                      EventCase{EC_PALETTE_CHANGED, 0, 0, "OnGraphPaletteChanged"},
                      EventCase{EC_VIDEO_SIZE_CHANGED, (480 << 16) | 640, 0, "OnGraphVideoSizeChanged 640 480"},
                      EventCase{EC_VIDEO_SIZE_CHANGED, static_cast<LONG>(0xFFFF0001), 0,
                                "OnGraphVideoSizeChanged 1 65535"},
                      EventCase{EC_QUALITY_CHANGE, 0, 0, "OnGraphQualityChange"},
                      EventCase{EC_CLOCK_CHANGED, 0, 0, "OnGraphClockChanged"},
                      EventCase{EC_PAUSED, S_OK, 0, "OnGraphPaused 0x00000000"},
                      EventCase{EC_OPENING_FILE, 1, 0, "OnGraphOpeningFile true"},
                      EventCase{EC_OPENING_FILE, 2, 0, "OnGraphOpeningFile false"},
                      EventCase{EC_OPENING_FILE, 0, 0, "OnGraphOpeningFile false"},
                      EventCase{EC_BUFFERING_DATA, 1, 0, "OnGraphBufferingData true"},
                      EventCase{EC_BUFFERING_DATA, 2, 0, "OnGraphBufferingData false"},
                      EventCase{EC_FULLSCREEN_LOST, 5, kFilter, "OnGraphFullscreenLost filter"},
                      EventCase{EC_OLE_EVENT, kText1, kText2, "OnGraphOleEvent first|second"},
                      EventCase{EC_STREAM_CONTROL_STOPPED, kPin, 42, "OnGraphStreamControlStopped pin 42"},
                      EventCase{EC_STREAM_CONTROL_STARTED, kPin, 43, "OnGraphStreamControlStarted pin 43"},
                      EventCase{EC_END_OF_SEGMENT, kTime, 3, "OnGraphEndOfSegment 123456789012 3"},
                      EventCase{EC_DEVICE_LOST, kFilter, 1, "OnGraphDeviceLost filter true"},
                      EventCase{EC_DEVICE_LOST, kFilter, 0, "OnGraphDeviceLost filter false"},
                      EventCase{EC_STEP_COMPLETE, 0, 0, "OnGraphStepComplete"},
                      EventCase{EC_TIMECODE_AVAILABLE, kFilter, 9, "OnGraphTimeCodeAvailable filter 9"},
                      EventCase{EC_EXTDEVICE_MODE_CHANGE, 3, 9, "OnGraphEXTDeviceModeChange 3 9"},
                      EventCase{EC_GRAPH_CHANGED, 0, 0, "OnGraphChanged"},
                      EventCase{EC_CLOCK_UNSET, 0, 0, "OnGraphClockUnset"},
                      EventCase{EC_VMR_RENDERDEVICE_SET, 2, 0, "OnGraphVMRRenderDevice 2"},
                      EventCase{EC_VMR_RENDERDEVICE_SET, 7, 0, "OnGraphVMRRenderDevice 7"},
                      EventCase{EC_SNDDEV_IN_ERROR, 9, 32, "OnGraphSNDDevInError 9 32"},
                      EventCase{EC_SNDDEV_OUT_ERROR, 1, 33, "OnGraphSNDDevOutError 1 33"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// For the codes that branch on their first parameter, the rows cover each known number and at
// least one just outside it. The time code rows use different digits in each place, so that a
// wrong shift or swapped units and tens cannot give the expected text by chance.
INSTANTIATE_TEST_SUITE_P(
    Dvd, TypedEventTable,
    ::testing::Values(EventCase{EC_DVD_DOMAIN_CHANGE, 1, 0, "OnDVDDomainFirstPlay"},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 2, 0, "OnDVDDomainVideoManagerMenu"},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 3, 0, "OnDVDDomainVideoTitleSetMenu"},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 4, 0, "OnDVDDomainTitle"},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 5, 0, "OnDVDDomainStop"},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 0, 0, ""},
                      EventCase{EC_DVD_DOMAIN_CHANGE, 6, 0, ""},
                      EventCase{EC_DVD_TITLE_CHANGE, 3, 0, "OnDVDTitleChange 3"},
                      EventCase{EC_DVD_CHAPTER_START, 12, 0, "OnDVDChapterStart 12"},
                      EventCase{EC_DVD_ANGLE_CHANGE, 4, 2, "OnDVDAngleChange 4 2"},
                      EventCase{EC_DVD_BUTTON_CHANGE, 10, 3, "OnDVDButtonChange 10 3"},
                      EventCase{EC_DVD_VALID_UOPS_CHANGE, 0x1234, 0, "OnDVDValidUOPSChange 4660"},
                      EventCase{EC_DVD_STILL_ON, 1, 5, "OnDVDStillOn true 5"},
                      EventCase{EC_DVD_STILL_ON, 2, -1, "OnDVDStillOn false -1"},
                      EventCase{EC_DVD_STILL_OFF, 0, 0, "OnDVDStillOff"},
                      EventCase{EC_DVD_CURRENT_TIME, kTimeCode, 0, "OnDVDCurrentTime 12 34 56 18 30"},
                      EventCase{EC_DVD_CURRENT_TIME, kTimeCodeOutOfRange, 0, "OnDVDCurrentTime 21 43 65 0 25"},
                      EventCase{EC_DVD_CURRENT_TIME, 0x00000002, 0, "OnDVDCurrentTime 0 0 0 0 0"},
                      EventCase{EC_DVD_ERROR, 1, 0, "OnDVDErrorUnexpected"},
                      EventCase{EC_DVD_ERROR, 2, 0, "OnDVDErrorCopyProtectFail"},
                      EventCase{EC_DVD_ERROR, 3, 0, "OnDVDErrorInvalidDVD1_0Disc"},
                      EventCase{EC_DVD_ERROR, 4, 0, "OnDVDErrorInvalidDiscRegion"},
                      EventCase{EC_DVD_ERROR, 5, 0, "OnDVDErrorLowParentalLevel"},
                      EventCase{EC_DVD_ERROR, 6, 0, "OnDVDErrorMacrovisionFail"},
                      EventCase{EC_DVD_ERROR, 7, 0, "OnDVDErrorIncompatibleSystemAndDecoderRegions"},
                      EventCase{EC_DVD_ERROR, 8, 0, "OnDVDErrorIncompatibleDiscAndDecoderRegions"},
                      EventCase{EC_DVD_ERROR, 0, 0, ""},
                      EventCase{EC_DVD_ERROR, 9, 0, ""},
                      EventCase{EC_DVD_WARNING, 1, 0, "OnDVDWarningInvalidDVD1_0Disc"},
                      EventCase{EC_DVD_WARNING, 2, 0, "OnDVDWarningFormatNotSupported"},
                      EventCase{EC_DVD_WARNING, 3, 0, "OnDVDWarningIllegalNavCommand"},
                      EventCase{EC_DVD_WARNING, 4, 0, "OnDVDWarningOpen"},
                      EventCase{EC_DVD_WARNING, 5, 0, "OnDVDWarningSeek"},
                      EventCase{EC_DVD_WARNING, 6, 0, "OnDVDWarningRead"},
                      EventCase{EC_DVD_WARNING, 7, 0, ""},
                      EventCase{EC_DVD_CHAPTER_AUTOSTOP, 0, 0, "OnDVDChapterAutoStop"},
                      EventCase{EC_DVD_NO_FP_PGC, 0, 0, "OnDVDNoFP_PGC"},
                      EventCase{EC_DVD_PLAYBACK_RATE_CHANGE, 10000, 0, "OnDVDPlaybackRateChange 1"},
                      EventCase{EC_DVD_PLAYBACK_RATE_CHANGE, -20000, 0, "OnDVDPlaybackRateChange -2"},
                      EventCase{EC_DVD_PLAYBACK_RATE_CHANGE, 5000, 0, "OnDVDPlaybackRateChange 0.5"},
                      EventCase{EC_DVD_PARENTAL_LEVEL_CHANGE, 8, 0, "OnDVDParentalLevelChange 8"},
                      EventCase{EC_DVD_PLAYBACK_STOPPED, 0, 0, "OnDVDPlaybackStopped"},
                      EventCase{EC_DVD_ANGLES_AVAILABLE, 1, 0, "OnDVDAnglesAvailable true"},
                      EventCase{EC_DVD_ANGLES_AVAILABLE, 2, 0, "OnDVDAnglesAvailable false"},
                      EventCase{EC_DVD_PLAYPERIOD_AUTOSTOP, 0, 0, "OnDVDPlayPeriodAutoStop"},
                      EventCase{EC_DVD_BUTTON_AUTO_ACTIVATED, 7, 0, "OnDVDButtonAutoActivated 7"},
                      EventCase{EC_DVD_CMD_START, 77, 0, "OnDVDCMDStart 77"},
                      EventCase{EC_DVD_CMD_END, 78, 0, "OnDVDCMDEnd 78"},
                      EventCase{EC_DVD_DISC_EJECTED, 0, 0, "OnDVDDiscEjected"},
                      EventCase{EC_DVD_DISC_INSERTED, 0, 0, "OnDVDDiscInserted"},
                      EventCase{EC_DVD_CURRENT_HMSF_TIME, 0x04030201, kTimeCode,
                                "OnDVDCurrentHMSFTime 1:2:3:4 21436581/3"},
                      EventCase{EC_DVD_KARAOKE_MODE, 2, 0, "OnDVDKaraokeMode true"},
                      EventCase{EC_DVD_KARAOKE_MODE, 0, 0, "OnDVDKaraokeMode false"},
                      // No navigator in a normal graph: the language cannot be found.
                      EventCase{EC_DVD_AUDIO_STREAM_CHANGE, 1, 0, ""},
                      EventCase{EC_DVD_SUBPICTURE_STREAM_CHANGE, 1, 0, ""}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// These codes have no typed event. Each must still reach OnDSEvent, since Raise fails if rawSeen
// does not grow. EC_USER + 1 stands for an event number of the application's own, and the segment
// row passes a pointer to a real time.
INSTANTIATE_TEST_SUITE_P(Untyped, TypedEventTable,
                         ::testing::Values(EventCase{EC_TIME, 0, 0, ""}, EventCase{EC_REPAINT, 0, 0, ""},
                                           EventCase{EC_SHUTTING_DOWN, 0, 0, ""}, EventCase{EC_ACTIVATE, 1, 0, ""},
                                           EventCase{EC_NEED_RESTART, 0, 0, ""},
                                           EventCase{EC_WINDOW_DESTROYED, 0, 0, ""},
                                           EventCase{EC_DISPLAY_CHANGED, 0, 0, ""},
                                           EventCase{EC_STARVATION, 0, 0, ""}, EventCase{EC_NOTIFY_WINDOW, 0, 0, ""},
                                           EventCase{EC_SEGMENT_STARTED, kTime, 1, ""},
                                           EventCase{EC_USER + 1, 1, 1, ""}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(TypedEvents, ListenersHearEachEventBeforeOnDSEventAndOnDSEventBeforeTheTypedEvent) {
    // Listener, OnDSEvent and typed events all write into this one log, so its order is the order
    // in which they were called.
    Log log = std::make_shared<Lines>();
    // Lives on the stack, and its AddRef and Release count nothing, so being attached does not
    // keep it alive. It has to be removed from the graph before the test ends.
    Recorder listener("Listener", log);
    listener.LogGraphEvents = true;
    graph->InsertEventNotifier(&listener);
    // Takes the place of the fixture's handler, so it has to increase rawSeen itself for Raise to
    // see the delivery.
    graph->SetOnDSEvent([&](TComponent*, LONG code, LONG_PTR, LONG_PTR) {
        ++rawSeen;
        log->push_back("OnDSEvent=" + std::to_string(code));
    });
    graph->SetOnGraphPaused([&](TObject*, HRESULT) { log->push_back("OnGraphPaused"); });
    graph->SetOnDVDTitleChange([&](TObject*, int) { log->push_back("OnDVDTitleChange"); });
    // One graph event and one DVD event, to show that the order holds for both groups.
    Raise(EC_PAUSED, 0, 0);
    Raise(EC_DVD_TITLE_CHANGE, 2, 0);
    graph->RemoveEventNotifier(&listener);
    // 14 and 258 are the codes of the two events, and the number after the slash is the first
    // parameter, 0 and 2. The full comparison also shows that each of the three was called just
    // once per event.
    EXPECT_EQ(*log, (Lines{"Listener:event=14/0", "OnDSEvent=14", "OnGraphPaused", "Listener:event=258/2",
                           "OnDSEvent=258", "OnDVDTitleChange"}));
}

// One notification drains the queue until a handler raises; what is still queued
// is read at the next notification, in order, and nothing is lost.
TEST_F(TypedEvents, ARaisingHandlerLeavesTheRestQueuedForTheNextNotification) {
    Lines reported;
    // The exception does not come back through SendMessage; it ends up at the application's
    // handler, and its message is kept here to prove that.
    Application->SetOnException([&](TObject*, const Exception& e) { reported.push_back(e.Message()); });
    Lines seen;
    // The chapter is noted before the throw, so seen also holds the one whose handler failed. Only
    // chapter 1 throws, which lets the next notification run to the end.
    graph->SetOnDVDChapterStart([&](TObject*, int chapter) {
        seen.push_back(std::to_string(chapter));
        if (chapter == 1) throw Exception("chapter handler failed");
    });
    // No messages are pumped here, so all three events are waiting in the queue when the first
    // notification is sent by hand.
    for (LONG chapter = 1; chapter <= 3; ++chapter) ASSERT_EQ(sink->Notify(EC_DVD_CHAPTER_START, chapter, 0), S_OK);

    // SendMessage calls the window directly and returns when it is done, without running the
    // posted messages. That gives exactly one notification: it reads chapter 1, whose handler
    // throws, and stops there.
    SendMessage(graph->NotifyWindow(), WM_GRAPHEVENT, 0, 0);
    EXPECT_EQ(seen, (Lines{"1"}));
    EXPECT_EQ(reported, (Lines{"chapter handler failed"}));

    // The second notification reads both chapters that were left, 2 and then 3, which shows that
    // one message can empty the queue and that chapter 1 is not delivered again.
    SendMessage(graph->NotifyWindow(), WM_GRAPHEVENT, 0, 0);
    EXPECT_EQ(seen, (Lines{"1", "2", "3"}));
    ProcessMessages();  // the notifications posted meanwhile find the queue empty
    // Application outlives this test and the handler refers to the local list reported, so it has
    // to be taken off before the function ends.
    Application->SetOnException({});
    // Checked again after the loop has run: the messages posted by the three Notify calls must add
    // no chapter and no further exception.
    EXPECT_EQ(seen, (Lines{"1", "2", "3"}));
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(TypedEvents, AnInactiveComponentIgnoresALateNotification) {
    bool fired = false;
    graph->SetOnDVDChapterStart([&](TObject*, int) { fired = true; });
    // Queued while the graph is still active, so both the event and its posted message exist
    // before the component is switched off.
    ASSERT_EQ(sink->Notify(EC_DVD_CHAPTER_START, 1, 0), S_OK);
    graph->SetActive(false);
    // Tries both ways a late message can come: sent straight to the window here, then whatever is
    // still posted through the loop below. Neither may reach the handler.
    SendMessage(graph->NotifyWindow(), WM_GRAPHEVENT, 0, 0);
    ProcessMessages();
    EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace vantaro::test
