// Subtitle files beside a media file: which names count, RenderFile drawing one over
// the picture, and bad ones leaving the film playing with the build log saying why.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/graph/SubtitleRendering.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vantaro::test {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }
// Text that is not valid UTF-8 becomes an empty string rather than an error.
std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s).value_or(u""); }

// The filters of a graph by class, and whether one's pin named `pin` is connected.
std::vector<ComPtr<IBaseFilter>> FiltersOf(IGraphBuilder* graph, const CLSID& clsid) {
    std::vector<ComPtr<IBaseFilter>> found;
    ComPtr<IEnumFilters> e;
    graph->EnumFilters(e.Put());
    ComPtr<IBaseFilter> f;
    // The test of e covers a failed EnumFilters, which then yields an empty list.
    while (e && e->Next(1, f.Put(), nullptr) == S_OK) {
        CLSID id{};
        f->GetClassID(&id);
        // The copy holds its own reference, so f can be reused for the next filter.
        if (id == clsid) found.push_back(f);
    }
    return found;
}

bool PinConnected(IBaseFilter* filter, const char16_t* name) {
    // A pin that does not exist gives false just as an unconnected one does, so a misspelt name
    // looks like a missing connection.
    ComPtr<IPin> pin, peer;
    return SUCCEEDED(filter->FindPin(name, pin.Put())) && pin && SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer;
}

// RenderFile with the build log in a file; the log's text.
HRESULT RenderLogged(IGraphBuilder* graph, const std::string& file, std::string* log) {
    // The log is handed back even when rendering fails, so that a test can print it with the
    // failure. Only when no temporary file can be made does log stay untouched.
    char name[] = "/tmp/vantaro_subtitle_log_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return E_FAIL;
    graph->SetLogFile(static_cast<DWORD_PTR>(fd));
    const HRESULT hr = graph->RenderFile(Wide(file).c_str(), nullptr);
    // Detached before the descriptor is closed, so the graph does not write to a closed one. The
    // text is then read back by name.
    graph->SetLogFile(0);
    ::close(fd);
    std::ifstream in(name);
    log->assign(std::istreambuf_iterator<char>(in), {});
    std::remove(name);
    return hr;
}

TEST(SideCarSubtitleFiles, AreTheMediaFilesNameWithASubtitleExtensionAndOneInfixAtMost) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vantaro_sidecars_" + std::to_string(::getpid()));
    fs::create_directories(dir / "film.vtt");  // a folder of that name is no file
    // film.ASS tests that case in the extension does not matter, film.en.forced.srt has one infix
    // too many, filmx.srt only begins like the film, and film.srt.bak ends in another extension.
    const char* files[] = {"film.mp4",    "film.srt",       "film.en.srt",  "film.ASS",  "film.pt-BR.ssa",
                           "film.en.forced.srt", "filmx.srt", "other.srt", "film.txt", "film.srt.bak"};
    // Each stream is a temporary, so the file is written and closed before the search runs.
    for (const char* f : files) std::ofstream(dir / f) << "x";
    std::vector<std::string> found;
    for (const auto& name : SideCarSubtitleFiles(Wide((dir / "film.mp4").string())))
        found.push_back(fs::path(Narrow(name)).filename().string());
    // The comparison is exact, order included: by byte value, capital A sorts before the small e,
    // p and s.
    EXPECT_EQ(found, (std::vector<std::string>{"film.ASS", "film.en.srt", "film.pt-BR.ssa", "film.srt"}));
    fs::remove_all(dir);
}

TEST(SideCarSubtitles, RenderFileDrawsThemIntoALayerOfTheMixingRenderer) {
    RegisterMediaClasses();
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    std::string log;
    // The log goes into the failure message, since the result code alone would not tell which step
    // failed.
    ASSERT_EQ(RenderLogged(graph.Get(), Fixture("subtitles/infix.mp4"), &log), S_OK) << log;
    EXPECT_NE(log.find("infix.en.srt added"), std::string::npos) << log;
    auto sources = FiltersOf(graph.Get(), CLSID_SubtitleFileSource);
    auto renderers = FiltersOf(graph.Get(), CLSID_VideoMixingRenderer);
    ASSERT_EQ(sources.size(), 1u);
    ASSERT_EQ(renderers.size(), 1u);
    // The mixing renderer replaces the plain one; having both would mean a second video output.
    EXPECT_EQ(FiltersOf(graph.Get(), CLSID_VideoRenderer).size(), 0u);
    EXPECT_TRUE(PinConnected(sources[0].Get(), u"Subtitle"));
    // Two connected inputs on the one renderer: the picture and the subtitle layer each need their
    // own.
    EXPECT_TRUE(PinConnected(renderers[0].Get(), u"VMR Input0"));
    EXPECT_TRUE(PinConnected(renderers[0].Get(), u"VMR Input1"));
    EXPECT_EQ(FiltersOf(graph.Get(), CLSID_SubtitleDecoder).size(), 1u);

    // Without a side-car nothing changes: the plain renderer shows the picture.
    ComPtr<IGraphBuilder> plain;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, plain.Put()), S_OK);
    ASSERT_EQ(plain->RenderFile(Wide(Fixture("video.mp4")).c_str(), nullptr), S_OK);
    EXPECT_EQ(FiltersOf(plain.Get(), CLSID_SubtitleFileSource).size(), 0u);
    EXPECT_EQ(FiltersOf(plain.Get(), CLSID_VideoRenderer).size(), 1u);
}

TEST(SideCarSubtitles, BadOnesLeaveTheFilmPlayingAndTheLogSaysWhy) {
    struct Case {
        const char* film;
        bool kept;           // the side-car is rendered
        const char* logged;  // what the build log says about it
    };
    // A refused file leaves no source filter in the graph, while a kept one may still lose lines,
    // as crowded.srt does. The logged text is matched as a part of the log, so other messages
    // around it do not matter.
    const Case cases[] = {
        {"junk.mp4", false, "junk.srt left out: 0x8004022F"},
        {"huge.mp4", false, "huge.srt: larger than 16 MB"},
        {"latin1.mp4", true, "latin1.srt: text read as Windows-1252"},
        {"hours.mp4", true, "hours.srt added"},
        {"crowded.mp4", true, "crowded.srt: 2984 lines left out: more than 16 at one time"},
    };
    RegisterMediaClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.film);
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        std::string log;
        // S_OK is required for the refused files too: a bad side-car must not change the result of
        // rendering the film.
        ASSERT_EQ(RenderLogged(graph.Get(), Fixture(std::string("subtitles/bad/") + c.film), &log), S_OK) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(FiltersOf(graph.Get(), CLSID_SubtitleFileSource).size(), c.kept ? 1u : 0u);
        // Kept or not, the film plays to its end.
        ComPtr<IMediaFilter> filter;
        ASSERT_EQ(graph->QueryInterface(IMediaFilter::iid, filter.PutVoid()), S_OK);
        // Without a clock the renderers do not wait for presentation times, so the film runs
        // through as fast as it decodes and the 20-second limit below does not hang on its length.
        // It has to be set before Run.
        filter->SetSyncSource(nullptr);
        ComPtr<IMediaControl> control;
        ComPtr<IMediaEvent> events;
        ASSERT_EQ(graph->QueryInterface(IMediaControl::iid, control.PutVoid()), S_OK);
        ASSERT_EQ(graph->QueryInterface(IMediaEvent::iid, events.PutVoid()), S_OK);
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        LONG code = 0;
        EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        EXPECT_EQ(control->Stop(), S_OK);
    }
}

}  // namespace
}  // namespace vantaro::test
