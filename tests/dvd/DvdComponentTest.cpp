// TFilterGraph in DVD mode: RenderDVD's announcements and their order, what it
// does without a DVD builder, bookmarks outside DVD mode, and the typed DVD events
// a real playback of the test volume fires on the component.
#include "DvdTestSupport.h"

#include "../media_graph/TestComponents.h"
#include "../support/RunProgram.h"
#include "../support/ScreenTestSupport.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Writes the DVD control events with their Param into the shared log.
class DvdListener : public IEvent {
public:
    // The log is a shared pointer, so this listener, the probe and the fixture append to and read
    // one list, and the order of its lines is the order in which things happened.
    explicit DvdListener(Log log) : log_(std::move(log)) {}
    // Hands out the object without counting a reference, in line with the fixed AddRef and Release
    // below. Other interfaces get a null pointer and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IEvent::iid || riid == IUnknown::iid ? static_cast<IEvent*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The count is fixed because the listener is a plain member of the fixture: its lifetime ends
    // with the fixture, and a Release must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void GraphEvent(LONG, LONG_PTR, LONG_PTR) override {}
    // The text starts with "ceDVD", which is the prefix Take() filters on; a flag value of 5 gives
    // "ceDVDRendering(5)". Control events other than these two leave no line.
    void ControlEvent(TControlEvent Event, LONG Param) override {
        if (Event == ceDVDRendering) log_->push_back("ceDVDRendering(" + std::to_string(Param) + ")");
        if (Event == ceDVDRendered) log_->push_back("ceDVDRendered(" + std::to_string(Param) + ")");
    }

private:
    Log log_;
};

// A DVD builder that owns a real graph, records the path it is given and answers
// the render with a scripted result.
struct ScriptedRender {
    // Returned as it stands by RenderDvdVideoVolume; S_FALSE also makes it report a failed
    // sub-picture stream.
    HRESULT result = S_OK;
    int calls = 0;
    std::optional<std::u16string> path;  // nullopt: a null path was passed
};

class ScriptedDvdBuilder : public ComObject<IDvdGraphBuilder> {
public:
    // The script belongs to the test and is dereferenced in RenderDvdVideoVolume alone, so it has
    // to be alive for the render but not for the builder's destruction.
    explicit ScriptedDvdBuilder(ScriptedRender* script) : script_(script) {
        CoCreateInstanceAs(CLSID_FilterGraph, graph_.Put());
    }
    HRESULT GetFiltergraph(IGraphBuilder** ppGB) override { return graph_.CopyTo(ppGB); }
    // Offers no DVD interface at all, so a component using this builder gets no navigator from it;
    // the out pointer is nulled as COM expects of a failed query.
    HRESULT GetDvdInterface(REFIID, void** ppvIF) override {
        *ppvIF = nullptr;
        return E_NOINTERFACE;
    }
    // The flags are ignored here because the test reads them back from the announcements. The path
    // and the number of calls are what the script records.
    HRESULT RenderDvdVideoVolume(LPCWSTR path, DWORD, AM_DVD_RENDERSTATUS* status) override {
        ++script_->calls;
        // Keeps a null path apart from an empty string: null becomes nullopt, whereas an empty
        // string would become an optional holding u"".
        script_->path = path ? std::optional(std::u16string(reinterpret_cast<const char16_t*>(path))) : std::nullopt;
        status->iNumStreams = 3;
        // The comma joins both assignments under the if, so the count and the flag change
        // together. With other results these two fields keep whatever the caller had in them.
        if (script_->result == S_FALSE) status->iNumStreamsFailed = 1, status->dwFailedStreamsFlag = AM_DVD_STREAM_SUBPIC;
        return script_->result;
    }

private:
    ScriptedRender* script_;
    ComPtr<IGraphBuilder> graph_;
};

// The order of the members matters. The log comes first because the listener and the probe are
// built from it, and the graph comes last so that it is destroyed first, while the listener and
// probe it was given by address still exist.
class DvdComponent : public ::testing::Test {
protected:
    Log log = std::make_shared<Lines>();
    DvdListener listener{log};
    Recorder probe{"Probe", log};  // contributes a filter recording the sound settings
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);

    void SetUp() override {
        // The filter made here writes to the same log under the name "Probe", which puts its
        // volume and balance lines in sequence with the DVD announcements.
        probe.MakeFilter = [this] { return ComPtr<IBaseFilter>(MakeFilter<ProbeFilter>("Probe", log).Get()); };
        graph->InsertEventNotifier(&listener);
        graph->InsertFilter(&probe);
    }
    void TearDown() override { graph->SetActive(false); }
    // Returns the lines that begin with one of three prefixes and empties the whole log, including
    // the lines it leaves out. A call with its result unused therefore marks the point from which
    // the next Take() reports.
    Lines Take() {
        Lines out;
        for (auto& l : *log)
            if (l.rfind("ceDVD", 0) == 0 || l.rfind("Probe:Volume", 0) == 0 || l.rfind("Probe:Balance", 0) == 0)
                out.push_back(l);
        log->clear();
        return out;
    }
};

// A DVD builder is absent in two ways: the graph is in DVD mode but inactive, or it is active in
// another mode. Both must give the same error code, and not even ceDVDRendering may be sent.
TEST_F(DvdComponent, RenderDVDWithoutADvdBuilderFailsAndAnnouncesNothing) {
    struct Case {
        const char* what;
        TGraphMode mode;
        bool active;
    };
    for (const Case& c : {Case{"inactive", gmDVD, false}, Case{"gmNormal", gmNormal, true},
                          Case{"gmCapture", gmCapture, true}}) {
        // The graph goes inactive before the mode changes, so each case starts from the same state
        // whatever the one before it left behind.
        graph->SetActive(false);
        graph->SetGraphMode(c.mode);
        graph->SetActive(c.active);
        // Drops what activation itself logged, so the empty list expected below speaks for
        // RenderDVD alone.
        Take();
        AM_DVD_RENDERSTATUS status;
        EXPECT_EQ(graph->RenderDVD(status, Utf16(FixturePath("dvd")), 3), static_cast<HRESULT>(0x8004027A)) << c.what;
        EXPECT_EQ(Take(), Lines{}) << c.what;
    }
}

// The flag value 5 has to come back in both announcements, and the sound settings have to reach
// the filter after ceDVDRendered. A failed render stops after the first announcement and raises an
// exception.
TEST_F(DvdComponent, RenderDVDAnnouncesWithItsFlagsAndReappliesSettingsAfterRendered) {
    struct Case {
        const char* what;
        HRESULT result;
        std::u16string name;
        Lines expected;
        bool raises;
    };
    const Case cases[] = {
        {"S_OK", S_OK, u"/some/volume",
         {"ceDVDRendering(5)", "ceDVDRendered(5)", "Probe:Volume=-752", "Probe:Balance=753"}, false},
        {"S_FALSE", S_FALSE, u"/some/volume",
         {"ceDVDRendering(5)", "ceDVDRendered(5)", "Probe:Volume=-752", "Probe:Balance=753"}, false},
        {"failure", VFW_E_DVD_RENDERFAIL, u"/some/volume", {"ceDVDRendering(5)"}, true},
        {"empty name", S_OK, u"", {"ceDVDRendering(5)", "ceDVDRendered(5)", "Probe:Volume=-752", "Probe:Balance=753"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRender script;
        script.result = c.result;
        // While this object lives, creating the DVD graph builder class yields the scripted one.
        // It is in place before the graph is activated in DVD mode, and it goes at the end of each
        // round so the next case can bring its own script.
        ClassOverride builder(CLSID_DvdGraphBuilder, [&](REFIID riid, void** ppv) {
            return MakeCom<ScriptedDvdBuilder>(&script)->QueryInterface(riid, ppv);
        });
        graph->SetActive(false);
        graph->SetGraphMode(gmDVD);
        graph->SetActive(true);
        // The probe sees these in other units: 5000 arrives as -752 and -1 as 753.
        graph->SetVolume(5000);
        graph->SetBalance(-1);
        // Setting volume and balance may already have logged lines. Clearing them here means that
        // the ones expected later can only come from RenderDVD applying the settings again.
        Take();
        AM_DVD_RENDERSTATUS status;
        bool raised = false;
        // This start value differs from every result in the table, so it cannot pass for a
        // returned one.
        HRESULT hr = E_UNEXPECTED;
        try {
            hr = graph->RenderDVD(status, c.name, 5);
        } catch (const EDirectShowException& e) {
            raised = true;
            // The exception has to carry the builder's own code, not a general failure.
            EXPECT_EQ(e.ErrorCode, c.result);
        }
        EXPECT_EQ(raised, c.raises);
        if (!c.raises) {
            EXPECT_EQ(hr, c.result);
        }
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(script.calls, 1);
        if (c.name.empty()) {
            EXPECT_FALSE(script.path) << "an empty name passes no path";
        } else {
            EXPECT_EQ(script.path, c.name);
        }
        // The status is filled in by the builder, so this shows that the component passes the
        // caller's structure through. It is checked for S_FALSE alone because the scripted builder
        // sets the flag in no other case.
        if (c.result == S_FALSE) {
            EXPECT_EQ(status.dwFailedStreamsFlag, AM_DVD_STREAM_SUBPIC);
        }
    }
}

TEST_F(DvdComponent, SavingABookmarkOutsideDvdModeCreatesNoFile) {
    const std::string file = ::testing::TempDir() + "/not_saved.bookmark";
    // A file left by an earlier run would make the final check fail without any save having
    // happened.
    std::filesystem::remove(file);
    for (TGraphMode mode : {gmNormal, gmCapture}) {
        graph->SetActive(false);
        graph->SetGraphMode(mode);
        graph->SetActive(true);
        graph->DVDSaveBookmark(Utf16(file));
        graph->DVDRestoreBookmark(Utf16(file));  // no navigator: nothing to do
    }
    // The remaining case has the right mode but an inactive graph.
    graph->SetActive(false);
    graph->SetGraphMode(gmDVD);
    graph->DVDSaveBookmark(Utf16(file));  // inactive
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DvdComponent, TypedDvdEventsFireWhileTheTestVolumePlays) {
    graph->SetGraphMode(gmDVD);
    graph->SetActive(true);
    Lines fired;
    std::vector<int> seconds;
    // The handlers append to one list, so titles, chapters and domain changes can be compared in
    // the order they fired.
    graph->SetOnDVDDomainTitle([&](TObject*) { fired.push_back("domain title"); });
    graph->SetOnDVDTitleChange([&](TObject*, int title) { fired.push_back("title " + std::to_string(title)); });
    graph->SetOnDVDChapterStart([&](TObject*, int chapter) { fired.push_back("chapter " + std::to_string(chapter)); });
    graph->SetOnDVDCurrentHMSFTime([&](TObject*, tagDVD_HMSF_TIMECODE hmsf, const tagDVD_TIMECODE& tc) {
        seconds.push_back(hmsf.bSeconds);
        // The time code holds decimal digits one by one, while the HMSF value holds whole seconds:
        // at 12 s, Seconds1 is 2 and bSeconds is 12.
        EXPECT_EQ(tc.Seconds1, hmsf.bSeconds % 10);
        EXPECT_EQ(tc.FrameRateCode, 1);  // 25 frames/s
    });
    AM_DVD_RENDERSTATUS status;
    HRESULT hr = graph->RenderDVD(status, Utf16(FixturePath("dvd")), 0);
    // S_FALSE is a partial success, for instance when the sub-picture stream cannot be rendered,
    // and the title still plays.
    ASSERT_TRUE(hr == S_OK || hr == S_FALSE);
    ASSERT_TRUE(graph->Play());
    auto has = [&](const std::string& what) { return std::find(fired.begin(), fired.end(), what) != fired.end(); };
    // Waits for a later chapter and a running clock, by which time the opening events compared
    // below have been recorded.
    ASSERT_TRUE(WaitUntil(
        [&] { return has("chapter 2") && !seconds.empty() && seconds.back() >= 1; }, 20000));
    EXPECT_EQ(std::vector<std::string>(fired.begin(), fired.begin() + 3),
              (Lines{"domain title", "title 1", "chapter 1"}));
}

TEST_F(DvdComponent, TheDvdGraphShowsInTheGraphsToolLikeAnyOther) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::string dir = ::testing::TempDir() + "/dvd_rot_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);  // the tool reads only private folders
    // Set before the graph is activated, so that the graph and the tool started below use the same
    // folder.
    setenv("VANTARO_ROT_DIR", dir.c_str(), 1);
    graph->SetGraphMode(gmDVD);
    graph->SetGraphEdit(true);
    graph->SetActive(true);
    AM_DVD_RENDERSTATUS status;
    HRESULT hr = graph->RenderDVD(status, Utf16(FixturePath("dvd")), 0);
    ASSERT_TRUE(hr == S_OK || hr == S_FALSE);
    ProgramResult list = RunGraphsTool({}, dir);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    char pid[32];
    // The listing shows the process id in upper-case hexadecimal, so process 4780 is looked for as
    // "pid 12AC".
    std::snprintf(pid, sizeof pid, "pid %X", static_cast<unsigned>(getpid()));
    std::string name;
    std::istringstream lines(list.out);
    // Keeps the whole matching line, since the tool takes it back as the graph's name in the
    // second run. With several matches the last one wins.
    for (std::string line; std::getline(lines, line);)
        if (line.find(pid) != std::string::npos) name = line;
    ASSERT_FALSE(name.empty()) << list.out;
    ProgramResult described = RunGraphsTool({name}, dir);
    ASSERT_EQ(described.exitCode, 0) << described.err;
    for (const char* part : {"\"DVD Navigator\"", "-> \"Video Decoder\"", "-> \"Audio Decoder\""})
        EXPECT_NE(described.out.find(part), std::string::npos) << part << " in\n" << described.out;
    // The graph is deactivated while the folder and the variable still exist; both are removed
    // afterwards.
    graph->SetActive(false);
    unsetenv("VANTARO_ROT_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantaro::test
