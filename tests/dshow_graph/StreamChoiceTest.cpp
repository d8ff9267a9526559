// Choosing among a file's streams: a two-track film plays one audio track, the
// one the file marks default; switching goes on with the other tone at once
// while the picture and the clock run on; bad choices are refused and logged.
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/TaskMem.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/audio_output/AudioRenderer.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/StreamSelectInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantaro::test {
namespace {

using Clock = std::chrono::steady_clock;
// The same id goes to the FilterBase constructor and to the registration in the fixture's
// pictureSink member.
constexpr CLSID kPictureSinkId = MakeGuid("{7E57C020-0000-4000-8000-000000000000}");

// Takes the decoded pictures without showing them and counts the flushes that
// reach it: a switch of audio track must not flush the picture.
class PictureSink : public FilterBase {
public:
    // Static because the graph creates the sink through its factory and the tests never hold the
    // object. The counts therefore outlive a test, and SetUp must zero them.
    static inline std::atomic<int> flushes{0};
    static inline std::atomic<int> pictures{0};
    PictureSink() : FilterBase(kPictureSinkId) { AddPin(std::make_unique<InputPinBase>(this, u"Input")); }
    // Video still in codec packets is refused, so the sink can only be connected behind a decoder.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return mt.majortype == MEDIATYPE_Video && mt.subtype != MEDIASUBTYPE_CodecPacket ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override {
        ++pictures;
        return S_OK;
    }
    // Counts first, then lets the base class do the usual flush work.
    HRESULT ReceiveBeginFlush(InputPinBase* pin) override {
        ++flushes;
        return FilterBase::ReceiveBeginFlush(pin);
    }
    // A DirectShow graph completes when its renderers have reported EC_COMPLETE, so this sink has
    // to report too or WaitForCompletion could not succeed. The cast to IBaseFilter comes before
    // the cast to an integer because the event carries that interface's address, which can differ
    // from the object's own.
    HRESULT ReceiveEndOfStream(InputPinBase*) override {
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        return S_OK;
    }
};

// Widens byte by byte without decoding, so the fixture path has to be plain ASCII.
std::u16string Fixture(const char* name) {
    std::string path = std::string(VANTARO_FIXTURE_DIR) + "/" + name;
    return std::u16string(path.begin(), path.end());
}

// What the audio renderer played, block by block, with when it played it.
struct Heard {
    struct Block {
        // The moment the hook delivered the block, not its stream time; Tone selects by it.
        Clock::time_point at;
        std::vector<std::int16_t> left;
    };
    // Guards blocks: the renderer's hook appends while the test reads.
    std::mutex mutex;
    std::vector<Block> blocks;

    // The samples are interleaved and only the first channel is kept: 3 frames of 2 channels read
    // s[0], s[2] and s[4]. The copy is made before the lock is taken, so the lock covers just the
    // push_back.
    void Take(const std::int16_t* s, std::size_t frames, int channels) {
        Block b{Clock::now(), {}};
        for (std::size_t i = 0; i < frames; ++i) b.left.push_back(s[i * static_cast<std::size_t>(channels)]);
        std::lock_guard lock(mutex);
        blocks.push_back(std::move(b));
    }
    // The tone played between from and to, in Hz, by its zero crossings; 0 for silence.
    double Tone(Clock::time_point from, Clock::time_point to, int rate) {
        std::lock_guard lock(mutex);
        std::size_t crossings = 0, samples = 0;
        std::int16_t last = 0;
        for (auto& b : blocks) {
            // Blocks are taken or left whole by their arrival, so the edges of the window are only
            // as sharp as a block is long. The chosen blocks are then measured as one unbroken
            // run.
            if (b.at < from || b.at > to) continue;
            for (std::int16_t v : b.left) {
                // Zero counts as positive, so a silent block adds samples but no crossings.
                if ((v >= 0) != (last >= 0)) ++crossings;
                last = v;
                ++samples;
            }
        }
        // A cycle crosses zero twice. At 48000 samples a second, 1760 crossings in 48000 samples
        // give 1760 / 2 * 48000 / 48000 = 880 Hz. With no block in the window the result is 0
        // rather than a division by zero.
        return samples ? crossings / 2.0 * rate / static_cast<double>(samples) : 0.0;
    }
};

// Holds copies of what IAMStreamSelect::Info returns, so a caller has nothing to free.
struct StreamInfo {
    std::u16string name;
    DWORD flags = 0;
    LCID lcid = 0;
    DWORD group = 0;
    GUID major{};
};

class StreamChoiceTest : public ::testing::Test {
protected:
    // Also called by hand from the stopped-or-paused test, so it must be able to replace a graph
    // left by an earlier call.
    void SetUp() override {
        RegisterMediaClasses();
        PictureSink::flushes = 0;
        PictureSink::pictures = 0;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        control = graph.As<IMediaControl>();
        seeking = graph.As<IMediaSeeking>();
        events = graph.As<IMediaEventEx>();
        select = graph.As<IAMStreamSelect>();
        ASSERT_TRUE(select);
    }
    // control is null when SetUp failed before fetching it. Playback has to end here because heard
    // is declared after graph and so is destroyed before it, while the capture hook still points
    // at heard.
    void TearDown() override {
        if (control) control->Stop();
    }

    // Renders the film and taps its one audio renderer.
    void RenderTracks() {
        ASSERT_EQ(graph->RenderFile(Fixture("tracks.mkv").c_str(), nullptr), S_OK);
        ComPtr<IEnumFilters> e;
        graph->EnumFilters(e.Put());
        IBaseFilter* f = nullptr;
        int renderers = 0;
        // Next hands over a reference with each filter; the Release at the end of the loop body
        // gives it back.
        while (e->Next(1, &f, nullptr) == S_OK) {
            if (auto* audio = dynamic_cast<AudioRenderer*>(f)) {
                ++renderers;
                // The hook has to be in place before Run, or the first blocks would be missing
                // from heard.
                audio->SetCaptureHook([this](const std::int16_t* s, std::size_t n, int c) { heard.Take(s, n, c); });
                ComPtr<IEnumPins> pins;
                audio->EnumPins(pins.Put());
                IPin* pin = nullptr;
                pins->Next(1, &pin, nullptr);
                // The connected type of the renderer's first pin gives the sample rate, which Tone
                // needs to turn crossings into Hz. The type's format block belongs to the caller,
                // hence FreeMediaType once the rate is read.
                AM_MEDIA_TYPE mt{};
                pin->ConnectionMediaType(&mt);
                rate = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat)->nSamplesPerSec;
                FreeMediaType(mt);
                pin->Release();
            }
            f->Release();
        }
        EXPECT_EQ(renderers, 1);  // one track heard, never two at once
    }
    StreamInfo Info(long i) {
        StreamInfo s;
        AM_MEDIA_TYPE* mt = nullptr;
        WCHAR* name = nullptr;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns one. The last two arguments are null since the tests do not use those
        // objects.
        EXPECT_EQ(select->Info(i, &mt, &s.flags, &s.lcid, &s.group, &name, nullptr, nullptr), S_OK);
        if (name) s.name = name;
        if (mt) s.major = mt->majortype;
        // The name and the type were allocated for the caller; both are freed only after their
        // contents have been copied into s.
        CoTaskMemFree(name);
        DeleteMediaType(mt);
        return s;
    }
    // Turns offsets from since into absolute times: 300 ms and 1400 ms after the start, for
    // example.
    double ToneFor(std::chrono::milliseconds from, std::chrono::milliseconds to, Clock::time_point since) {
        return heard.Tone(since + from, since + to, rate);
    }

    // Declared before graph, so it is constructed before SetUp builds a graph and destroyed after
    // the graph is released. The preferred merit puts the sink ahead of lower-merit renderers when
    // the graph looks for one.
    std::optional<ClassOverride> pictureSink{std::in_place,
                                             RegisteredClass{kPictureSinkId, kFilterCategory, u"Test Picture Sink",
                                                             MERIT_PREFERRED, FilterFactoryOf<PictureSink>()}};
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEventEx> events;
    ComPtr<IAMStreamSelect> select;
    Heard heard;
    int rate = 0;
};

// What a chosen stream reports; a stream that is not chosen reports 0.
constexpr DWORD kChosen = AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE;

TEST_F(StreamChoiceTest, ListsTheStreamsInGroupsWithTheirNamesAndLanguages) {
    RenderTracks();
    DWORD count = 0;
    ASSERT_EQ(select->Count(&count), S_OK);
    ASSERT_EQ(count, 4u);
    struct Expected {
        GUID major;
        DWORD group;
        const char16_t* name;
        LCID lcid;
        DWORD flags;
    };
    // The row number is the stream index the other tests use: 1 for English, 2 for French, 3 for
    // the German subtitles.
    const Expected table[] = {
        {MEDIATYPE_Video, 0, u"Video", 0, kChosen},
        {MEDIATYPE_Audio, 1, u"English", 0x09, 0},            // its title
        {MEDIATYPE_Audio, 1, u"French", 0x0C, kChosen},       // marked default; named for its language
        {MEDIATYPE_Subtitle, 2, u"German", 0x07, 0},          // not marked: subtitles start off
    };
    for (long i = 0; i < 4; ++i) {
        StreamInfo s = Info(i);
        EXPECT_EQ(s.major, table[i].major) << i;
        EXPECT_EQ(s.group, table[i].group) << i;
        EXPECT_EQ(s.name, table[i].name) << i;
        EXPECT_EQ(s.lcid, table[i].lcid) << i;
        EXPECT_EQ(s.flags, table[i].flags) << i;
    }
}

TEST_F(StreamChoiceTest, PlaysTheDefaultTrackAndSwitchesMidPlayWithThePictureRunningOn) {
    RenderTracks();
    ASSERT_GT(rate, 0);
    const auto start = Clock::now();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    LONGLONG before = 0;
    seeking->GetCurrentPosition(&before);
    // Read just before the switch, so flushes from building or starting the graph do not count
    // against it.
    const int flushesBefore = PictureSink::flushes;
    const auto switched = Clock::now();
    ASSERT_EQ(select->Enable(1, AMSTREAMSELECTENABLE_ENABLE), S_OK);  // English
    std::vector<LONGLONG> positions;
    // 20 waits of 50 ms sample the clock over about one second after the switch.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        LONGLONG p = 0;
        seeking->GetCurrentPosition(&p);
        positions.push_back(p);
    }
    // The window closes 100 ms before the switch at about 1500 ms, so only the default track can
    // be in it. The next window opens 200 ms after the switch, which leaves time for the change to
    // be heard.
    EXPECT_NEAR(ToneFor(std::chrono::milliseconds(300), std::chrono::milliseconds(1400), start), 880.0, 30.0);
    EXPECT_NEAR(heard.Tone(switched + std::chrono::milliseconds(200), switched + std::chrono::milliseconds(1000), rate),
                440.0, 20.0);
    EXPECT_EQ(Info(1).flags, kChosen);
    EXPECT_EQ(Info(2).flags, 0u);

    // The clock and the picture went on: no rewind, no flush of the picture.
    EXPECT_EQ(PictureSink::flushes, flushesBefore);
    LONGLONG last = before;
    // Starting from the position before the switch, each reading must be no earlier than the one
    // before it; a rewind would break the chain.
    for (LONGLONG p : positions) {
        EXPECT_GE(p, last);
        last = p;
    }
    // Positions count 100 ns units, so 1e7 is the second spent polling; 2.5e6 allows a quarter of
    // a second for late wake-ups.
    EXPECT_NEAR(static_cast<double>(positions.back() - before), 1e7, 2.5e6);
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK);  // the switched track ends the film as usual
    EXPECT_EQ(code, EC_COMPLETE);
}

TEST_F(StreamChoiceTest, AChoiceWhileStoppedOrPausedTakesEffectOnTheNextRun) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "stopped");
        // gtest has already run SetUp once; stopping and setting up again gives each pass a graph
        // of its own. heard keeps the first pass's blocks, but they lie before the second pass's
        // start and Tone leaves them out.
        TearDown();
        SetUp();
        RenderTracks();
        if (paused) {
            ASSERT_TRUE(SUCCEEDED(control->Pause()));
        }
        ASSERT_EQ(select->Enable(1, AMSTREAMSELECTENABLE_ENABLE), S_OK);
        const auto start = Clock::now();
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        // The window opens at Run itself, so sound of the default track left over from pausing
        // would show. With 100 ms of 880 Hz and 1100 ms of 440 Hz the result would be about 477,
        // outside the 20 Hz allowed.
        EXPECT_NEAR(ToneFor(std::chrono::milliseconds(0), std::chrono::milliseconds(1200), start), 440.0, 20.0);
        control->Stop();
    }
}

TEST_F(StreamChoiceTest, BadChoicesAreRefusedLoggedAndTheFilePlaysOn) {
    char path[] = "/tmp/vantaro_stream_choice_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Set before rendering, so the log covers the building of the graph as well as the refusals.
    ASSERT_EQ(graph->SetLogFile(static_cast<DWORD_PTR>(fd)), S_OK);
    RenderTracks();
    struct Case {
        long index;
        DWORD flags;
        HRESULT expected;
    };
    // With 4 streams the last index is 3, so 4 is the first one past the end.
    const Case cases[] = {
        {4, AMSTREAMSELECTENABLE_ENABLE, E_INVALIDARG},
        {-1, AMSTREAMSELECTENABLE_ENABLE, E_INVALIDARG},
        {1, AMSTREAMSELECTENABLE_ENABLEALL, E_NOTIMPL},  // one audio track at a time
        {2, 0, E_NOTIMPL},                               // audio can not be turned off
    };
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    for (const Case& c : cases) EXPECT_EQ(select->Enable(c.index, c.flags), c.expected) << c.index;
    EXPECT_EQ(select->Info(9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Info(2).flags, kChosen);  // the choice stands
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    // The graph must let go of the descriptor before the test closes it.
    graph->SetLogFile(0);

    std::string log;
    char buffer[4096];
    // The graph wrote through this same descriptor, which leaves its offset at the end; without
    // the seek the read would find nothing.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    std::remove(path);
    // The first case above: index 4, flags 1 for AMSTREAMSELECTENABLE_ENABLE, and the stream
    // count.
    EXPECT_NE(log.find("Stream choice 4 (flags 1) refused, 4 streams"), std::string::npos) << log;
}

TEST_F(StreamChoiceTest, SwitchingToADamagedTrackEndsPlaybackWithAnErrorNotAHang) {
    ASSERT_EQ(graph->RenderFile(Fixture("dmg_eight_audio.ogg").c_str(), nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The switch itself reports success, so the failure can reach the application only as an
    // event.
    EXPECT_EQ(select->Enable(2, AMSTREAMSELECTENABLE_ENABLE), S_OK);  // its setup header is broken
    LONG code = 0;
    // S_OK means that an ending event came within 10 seconds; the code then tells an abort from a
    // normal end.
    EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(StreamChoiceTest, ASubtitlePinNoFilterTakesStaysQuietlyUnrendered) {
    // Plain S_OK is the point here: a partial-render success code would fail the comparison.
    ASSERT_EQ(graph->RenderFile(Fixture("tracks.mkv").c_str(), nullptr), S_OK);
    // Subtitles turn on and off through the same interface; audio and video can not.
    EXPECT_EQ(select->Enable(3, AMSTREAMSELECTENABLE_ENABLE), S_OK);
    EXPECT_EQ(Info(3).flags, kChosen);
    EXPECT_EQ(select->Enable(3, 0), S_OK);
    EXPECT_EQ(Info(3).flags, 0u);
}

}  // namespace
}  // namespace vantaro::test
