// Rendering real files made by the fixture step: whole and partial renders,
// playing to the end, seeking in every state, and bad files.
#include "GraphTestFilters.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/source/FFmpegSource.h"

#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaro::test {
namespace {

constexpr CLSID kVideoSinkId = MakeGuid("{7E57C010-0000-4000-8000-000000000000}");

// Stands in for the video renderer: takes decoded video, shows nothing, and
// reports the end of the stream to the graph.
class VideoSink : public FilterBase {
public:
    VideoSink() : FilterBase(kVideoSinkId) { AddPin(std::make_unique<InputPinBase>(this, u"Input")); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        bool ok = mt.majortype == MEDIATYPE_Video &&
                  (mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_YV12 || mt.subtype == MEDIASUBTYPE_I420);
        return ok ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override { return S_OK; }
    HRESULT ReceiveEndOfStream(InputPinBase*) override {
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        return S_OK;
    }
};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::u16string Fixture(const char* name) { return Wide(std::string(VANTARO_FIXTURE_DIR) + "/" + name); }

class RenderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        control = graph.As<IMediaControl>();
        seeking = graph.As<IMediaSeeking>();
        events = graph.As<IMediaEventEx>();
    }
    void TearDown() override {
        if (control) control->Stop();
    }
    int FilterCount() {
        ComPtr<IEnumFilters> e;
        graph->EnumFilters(e.Put());
        int n = 0;
        IBaseFilter* f = nullptr;
        while (e->Next(1, &f, nullptr) == S_OK) {
            f->Release();
            ++n;
        }
        return n;
    }

    std::optional<ClassOverride> videoSink{std::in_place,
                                           RegisteredClass{kVideoSinkId, kFilterCategory, u"Test Video Sink",
                                                           MERIT_PREFERRED, FilterFactoryOf<VideoSink>()}};
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEventEx> events;
};

TEST_F(RenderFileTest, RendersEveryStreamOfEachKindOfFile) {
    for (const char* name : {"av.mp4", "audio.wav", "video.mp4", "video_odd.mkv"}) {
        ComPtr<IGraphBuilder> g;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, g.Put()), S_OK);
        EXPECT_EQ(g->RenderFile(Fixture(name).c_str(), nullptr), S_OK) << name;
    }
}

TEST_F(RenderFileTest, StreamsWithoutAPathMakeAPartialRender) {
    videoSink.reset();  // no way to show pictures: neither the test sink nor the video renderer
    ClassOverride noRenderer(RegisteredClass{CLSID_VideoRenderer, "", u"Video Renderer", 0,
                                             [](REFIID, void**) { return REGDB_E_CLASSNOTREG; }});
    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), VFW_S_VIDEO_NOT_RENDERED);
    ComPtr<IGraphBuilder> g;
    CoCreateInstanceAs(CLSID_FilterGraph, g.Put());
    EXPECT_EQ(g->RenderFile(Fixture("video.mp4").c_str(), nullptr), VFW_E_CANNOT_RENDER);
    ComPtr<IEnumFilters> e;
    g->EnumFilters(e.Put());
    IBaseFilter* left = nullptr;
    EXPECT_EQ(e->Next(1, &left, nullptr), S_FALSE);  // nothing left behind
}

// The libraries of the filters and the devices are loaded when first needed: playing
// a plain file maps neither into the process.
TEST_F(RenderFileTest, PlayingAPlainFileLoadsNeitherTheDeviceNorTheFilterLibrary) {
    ASSERT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), S_OK);
    ASSERT_EQ(graph.As<IMediaFilter>()->SetSyncSource(nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("libavdevice"), std::string::npos) << line;
        EXPECT_EQ(line.find("libavfilter"), std::string::npos) << line;
    }
}

TEST_F(RenderFileTest, PlaysToTheEndWithoutAClock) {
    ASSERT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), S_OK);
    ASSERT_EQ(graph.As<IMediaFilter>()->SetSyncSource(nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(RenderFileTest, SeeksStoppedPausedAndRunning) {
    ASSERT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), S_OK);
    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_NEAR(static_cast<double>(duration), 3e7, 2e6);
    DWORD caps = 0;
    seeking->GetCapabilities(&caps);
    EXPECT_TRUE(caps & AM_SEEKING_CanSeekAbsolute);

    auto seekTo = [&](LONGLONG where) {
        LONGLONG pos = where;
        return seeking->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    };
    LONGLONG pos = 0;
    ASSERT_EQ(seekTo(10000000), S_OK);  // stopped
    seeking->GetCurrentPosition(&pos);
    EXPECT_EQ(pos, 10000000);

    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    ASSERT_EQ(seekTo(20000000), S_OK);  // paused: the stream restarts there
    OAFilterState state;
    EXPECT_EQ(control->GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    seeking->GetCurrentPosition(&pos);
    EXPECT_GE(pos, 19000000);

    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_EQ(seekTo(5000000), S_OK);  // running
    control->GetState(5000, &state);
    EXPECT_EQ(state, State_Running);
    seeking->GetCurrentPosition(&pos);
    EXPECT_GE(pos, 4000000);
    EXPECT_LT(pos, 20000000);
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
}

// The position is what has been played, not how far the source has read ahead:
// it stands still while paused, starts a segment exactly where a seek put it and
// is kept by Stop.
TEST_F(RenderFileTest, PositionIsWhatPlayedNotWhatWasReadAhead) {
    ASSERT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), S_OK);
    auto position = [&] {
        LONGLONG pos = -1;
        seeking->GetCurrentPosition(&pos);
        return pos;
    };
    auto readAheadTime = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    OAFilterState state;

    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    ASSERT_EQ(control->GetState(5000, &state), S_OK);
    readAheadTime();
    EXPECT_EQ(position(), 0);

    LONGLONG where = 20000000;
    ASSERT_EQ(seeking->SetPositions(&where, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(control->GetState(5000, &state), S_OK);
    readAheadTime();
    EXPECT_EQ(position(), 20000000);

    ASSERT_TRUE(SUCCEEDED(control->Run()));
    for (int i = 0; i < 500 && position() < 22000000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    LONGLONG paused = position();
    EXPECT_GE(paused, 22000000);
    readAheadTime();
    EXPECT_EQ(position(), paused);

    control->Stop();
    EXPECT_EQ(position(), paused);
}

// A build called off part way (here by the site, after the first stream was
// rendered) fails as aborted and leaves nothing of itself in the graph.
TEST_F(RenderFileTest, AnAbortedRenderFailsAndLeavesTheGraphAsItWas) {
    auto site = MakeCom<TestSite>();
    site->afterCreated = [this](int created) {
        if (created == 3) graph->Abort();
    };
    graph.As<IObjectWithSite>()->SetSite(site->AsUnknown());
    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), E_ABORT);
    EXPECT_EQ(site->created, 3);
    ComPtr<IEnumFilters> filters;
    ASSERT_EQ(graph->EnumFilters(filters.Put()), S_OK);
    IBaseFilter* any = nullptr;
    EXPECT_EQ(filters->Next(1, &any, nullptr), S_FALSE);
    graph.As<IObjectWithSite>()->SetSite(nullptr);

    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4").c_str(), nullptr), S_OK);  // the next build is not aborted
}

TEST_F(RenderFileTest, BadFilesFailWithAReadableReason) {
    std::string dir = std::string(VANTARO_FIXTURE_DIR);
    std::string locked = dir + "/locked_copy.mp4";
    std::filesystem::copy_file(dir + "/av.mp4", locked, std::filesystem::copy_options::overwrite_existing);
    ::chmod(locked.c_str(), 0);

    struct Bad {
        std::string path;
        HRESULT expected;  // S_OK: any failure will do
    };
    std::vector<Bad> cases = {{dir + "/missing.mp4", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
                              {dir + "/a_directory.mp4", HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
                              {dir + "/empty.mp4", S_OK},
                              {dir + "/random.mp4", S_OK},
                              {dir + "/truncated.mp4", S_OK},
                              {"", HRESULT_FROM_WIN32(ERROR_INVALID_NAME)}};

    for (const Bad& bad : cases) {
        ComPtr<IGraphBuilder> g;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, g.Put()), S_OK);
        HRESULT hr = g->RenderFile(Wide(bad.path).c_str(), nullptr);
        EXPECT_TRUE(FAILED(hr)) << bad.path;
        if (bad.expected != S_OK) {
            EXPECT_EQ(hr, bad.expected) << bad.path;
        }
        EXPECT_STRNE(KnownErrorText(hr), "") << bad.path << " gave an unexplained code";
        ComPtr<IEnumFilters> e;
        g->EnumFilters(e.Put());
        IBaseFilter* left = nullptr;
        EXPECT_EQ(e->Next(1, &left, nullptr), S_FALSE) << bad.path;
    }

    // Root reads any file, so the unreadable one is tried as an ordinary user.
    HRESULT lockedResult = S_OK;
    auto result = test::RunUnprivileged([&] {
        ComPtr<IGraphBuilder> g;
        if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, g.Put()))) return false;
        lockedResult = g->RenderFile(Wide(locked).c_str(), nullptr);
        return lockedResult == E_ACCESSDENIED && KnownErrorText(lockedResult)[0] != '\0';
    });
    ::chmod(locked.c_str(), 0600);
    std::filesystem::remove(locked);
    if (result != test::UnprivilegedResult::Unavailable) {
        EXPECT_EQ(result, test::UnprivilegedResult::Passed) << std::hex << lockedResult;
    }
}

TEST_F(RenderFileTest, DamagedDataPlaysOrFailsButEnds) {
    HRESULT hr = graph->RenderFile(Fixture("corrupt.mp4").c_str(), nullptr);
    if (FAILED(hr)) {
        EXPECT_STRNE(KnownErrorText(hr), "");
        return;
    }
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
}

// Decoders open while the graph is built: a stream whose codec header is
// damaged is left out there (partial success, named in the build log), the rest
// plays, and a file with nothing left to play fails with the stream's reason.
TEST_F(RenderFileTest, DamagedStreamsAreLeftOutWhileBuilding) {
    struct Case {
        const char* file;
        HRESULT expected;
        const char* logged;  // the line the build log must hold
    };
    const Case cases[] = {
        {"dmg_theora_header.ogg", VFW_S_VIDEO_NOT_RENDERED, "Stream Video left out: 0x80040248"},
        {"dmg_vorbis_header.ogg", VFW_S_AUDIO_NOT_RENDERED, "Stream Audio left out: 0x80040248"},
        // Eight tracks make one "Audio" pin, playing the first: the damaged third is only chosen on request.
        {"dmg_eight_audio.ogg", S_OK, "dmg_eight_audio.ogg: 0x00000000"},
        {"dmg_theora_only.ogg", VFW_E_INVALID_MEDIA_TYPE, "Stream Video left out: 0x80040248"},
        {"dmg_stts.mp4", VFW_E_INVALID_FILE_FORMAT, "cannot open"},
        {"big_picture.mkv", HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ComPtr<IGraphBuilder> g;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, g.Put()), S_OK);
        char logName[] = "/tmp/vantaro_buildlog_XXXXXX";
        int fd = ::mkstemp(logName);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(g->SetLogFile(static_cast<DWORD_PTR>(fd)), S_OK);
        HRESULT hr = g->RenderFile(Fixture(c.file).c_str(), nullptr);
        g->SetLogFile(0);
        ::close(fd);
        std::string log;
        if (FILE* f = std::fopen(logName, "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) log.append(buffer, n);
            std::fclose(f);
        }
        std::remove(logName);
        EXPECT_EQ(hr, c.expected) << std::hex << hr << " " << KnownErrorText(hr);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (FAILED(hr)) continue;

        // What was rendered plays to its end.
        g.As<IMediaFilter>()->SetSyncSource(nullptr);
        ASSERT_TRUE(SUCCEEDED(g.As<IMediaControl>()->Run()));
        LONG code = 0;
        EXPECT_EQ(g.As<IMediaEventEx>()->WaitForCompletion(20000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        g.As<IMediaControl>()->Stop();
    }
}

// A file whose data runs on past the duration its header states (4 s of
// pictures, 1 s stated): the duration grows with the data, the position follows
// what played, and the end comes when the data ends.
TEST_F(RenderFileTest, TimelineFollowsDataPastTheStatedDuration) {
    ASSERT_EQ(graph->RenderFile(Fixture("past_duration.mkv").c_str(), nullptr), S_OK);
    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_NEAR(static_cast<double>(duration), 1e7, 1e6);  // what the header says, before anything is read

    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    LONGLONG position = 0, stop = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    ASSERT_EQ(seeking->GetStopPosition(&stop), S_OK);
    EXPECT_GE(duration, 39000000);
    EXPECT_GE(position, 38000000);
    EXPECT_LE(position, duration);
    EXPECT_EQ(stop, duration);

    // Seeking into the part past the stated duration works.
    control->Stop();
    LONGLONG where = 30000000;
    ASSERT_EQ(seeking->SetPositions(&where, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 30000000);
}

// The file changes under the reader while it plays: cut short, or deleted.
// Playback ends (completion or an error event), it never hangs.
TEST_F(RenderFileTest, FileCutShortOrDeletedWhilePlayingEnds) {
    const std::string original = std::string(VANTARO_FIXTURE_DIR) + "/av.mp4";
    for (bool truncate : {true, false}) {
        SCOPED_TRACE(truncate ? "cut short" : "deleted");
        const std::string copy = std::string(VANTARO_FIXTURE_DIR) + "/changing_" + std::to_string(::getpid()) + ".mp4";
        std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
        ComPtr<IGraphBuilder> g;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, g.Put()), S_OK);
        ASSERT_EQ(g->RenderFile(Wide(copy).c_str(), nullptr), S_OK);
        ASSERT_TRUE(SUCCEEDED(g.As<IMediaControl>()->Run()));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (truncate)
            ASSERT_EQ(::truncate(copy.c_str(), static_cast<off_t>(std::filesystem::file_size(copy) / 3)), 0);
        else
            std::filesystem::remove(copy);
        LONG code = 0;
        EXPECT_EQ(g.As<IMediaEventEx>()->WaitForCompletion(20000, &code), S_OK);
        EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
        EXPECT_EQ(g.As<IMediaControl>()->Stop(), S_OK);
        std::filesystem::remove(copy);
    }
}

// Reads the file a block at a time with a pause before each, like a file on a
// network mount that has become slow.
class SlowBytes : public ByteSource {
public:
    explicit SlowBytes(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~SlowBytes() override {
        if (file_) std::fclose(file_);
    }
    std::ptrdiff_t Read(std::uint8_t* buffer, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        std::size_t n = std::fread(buffer, 1, std::min<std::size_t>(size, 16384), file_);
        return n > 0 ? static_cast<std::ptrdiff_t>(n) : (std::ferror(file_) ? -1 : 0);
    }
    bool Seek(std::int64_t offset) override { return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0; }
    std::int64_t Size() override {
        struct stat info {};
        return ::fstat(::fileno(file_), &info) == 0 ? info.st_size : -1;
    }

private:
    std::FILE* file_;
};

// A slow source: the graph plays what arrives, and pausing, seeking and
// stopping return after one block at most instead of waiting for the reader.
TEST_F(RenderFileTest, SlowSourceNeverHoldsUpStateChanges) {
    auto source = MakeFilter<FFmpegSource>();
    ASSERT_EQ(source->LoadFrom(std::make_unique<SlowBytes>(std::string(VANTARO_FIXTURE_DIR) + "/av.mp4"), u"slow"),
              S_OK);
    ASSERT_EQ(graph->AddFilter(source.Get(), u"Slow source"), S_OK);
    ComPtr<IEnumPins> pins;
    source->EnumPins(pins.Put());
    for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) EXPECT_EQ(graph->Render(pin.Get()), S_OK);

    auto waitForPosition = [&](LONGLONG beyond) {
        LONGLONG pos = 0;
        for (int i = 0; i < 1000 && pos <= beyond; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seeking->GetCurrentPosition(&pos);
        }
        return pos;
    };
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    EXPECT_GT(waitForPosition(2000000), 2000000);  // plays, slowly
    EXPECT_TRUE(SUCCEEDED(control->Pause()));
    LONGLONG where = 10000000;
    EXPECT_EQ(seeking->SetPositions(&where, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    EXPECT_GT(waitForPosition(11000000), 11000000);  // the file stays usable after a read was given up
    EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(RenderFileTest, AddSourceFilterAndRenderToExistingRenderers) {
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(graph->AddSourceFilter(Fixture("audio.wav").c_str(), u"Audio File", source.Put()), S_OK);
    ComPtr<IFilterGraph2> g2 = graph.As<IFilterGraph2>();
    ComPtr<IEnumPins> pins;
    source->EnumPins(pins.Put());
    IPin* pin = nullptr;
    ASSERT_EQ(pins->Next(1, &pin, nullptr), S_OK);
    EXPECT_EQ(g2->RenderEx(pin, AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr), VFW_E_CANNOT_RENDER);
    EXPECT_EQ(FilterCount(), 1);
    EXPECT_EQ(g2->RenderEx(pin, 0, nullptr), S_OK);
    pin->Release();
    EXPECT_EQ(FilterCount(), 3);  // source, decoder, audio renderer
}

}  // namespace
}  // namespace vantaro::test
