// A real graph, registered as the player registers it, read by vantaro-graphs
// from outside: its filters, pins, connections and media types, its state and
// position; reading it changes nothing, and a graph in the middle of being
// built is not read half-made.
#include "tests/support/RunProgram.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/ItemMoniker.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/RunningObjectDescription.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <unistd.h>

namespace vantaro::test {
namespace {

// An id of the test's own, so that the sink can be registered and then recognised in the tool's
// output.
constexpr CLSID kPictureSinkId = MakeGuid("{7E57C011-0000-4000-8000-000000000000}");

// Ends the video chain in place of the video renderer, which needs a screen.
class PictureSink : public FilterBase {
public:
    PictureSink() : FilterBase(kPictureSinkId) { AddPin(std::make_unique<InputPinBase>(this, u"Input")); }
    // Takes uncompressed video in the two formats named here and turns down the rest. The
    // compressed stream is thus refused, and the builder has to put a decoder in front of the
    // sink, which gives the graph the decoded I420 link the test looks for.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        bool ok = mt.majortype == MEDIATYPE_Video && (mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_I420);
        return ok ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Reports success and drops the sample, so the stream keeps flowing without a picture being
    // drawn.
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override { return S_OK; }
};

// Text that does not convert becomes "?", which keeps the comparison going and shows up in the
// failure message.
std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text).value_or("?"); }
std::string Fixture(const char* name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }

// The item name the player registers a graph under.
std::string ItemName(const void* graph) {
    char text[64];
    // The tool is asked for the graph by this exact text: the address in upper-case hex, padded to
    // at least eight digits, then the process id in hex.
    std::snprintf(text, sizeof text, "FilterGraph %08" PRIXPTR " pid %lX", reinterpret_cast<std::uintptr_t>(graph),
                  static_cast<unsigned long>(::getpid()));
    return text;
}

// The test program's main sets the variable before the tests start, so getenv does not return null
// here.
std::string RotDir() { return std::getenv("VANTARO_ROT_DIR"); }

// Cuts the position up to and including its line end, and returns a text without one unchanged. In
// "State: paused\nPosition: 0:00:01\nFilters: 5\n" the position starts at 14 and its line end is
// at 31, so 31 + 1 - 14 = 18 characters go and the other two lines stay.
std::string WithoutPosition(std::string text) {
    std::size_t at = text.find("Position: ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

// Renders a file with picture and sound into a graph and registers it in the running object table
// by hand, keeping the cookie so that a test can withdraw it midway.
class GraphInspection : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        std::u16string file = Utf8ToUtf16(Fixture("av.mp4")).value();
        // The builder picks the filters here. The two class overrides below are members and so
        // already in force, which makes the video end in the picture sink.
        ASSERT_EQ(graph->RenderFile(file.c_str(), nullptr), S_OK);
        control = graph.As<IMediaControl>();
        seeking = graph.As<IMediaSeeking>();

        name = ItemName(graph.Get());
        ASSERT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
        ComPtr<IMoniker> moniker;
        std::u16string item = Utf8ToUtf16(name).value();
        ASSERT_EQ(CreateItemMoniker(u"!", item.c_str(), moniker.Put()), S_OK);
        ASSERT_EQ(table->Register(0, graph.Get(), moniker.Get(), &cookie), S_OK);
    }
    void TearDown() override {
        // The pointer is empty when SetUp ended early. Otherwise the graph is stopped before it is
        // withdrawn, as a test may leave it paused or running.
        if (control) control->Stop();
        if (cookie) table->Revoke(cookie);
    }

    std::vector<ComPtr<IBaseFilter>> Filters() {
        std::vector<ComPtr<IBaseFilter>> filters;
        ComPtr<IEnumFilters> each;
        graph->EnumFilters(each.Put());
        ComPtr<IBaseFilter> f;
        while (each->Next(1, f.Put(), nullptr) == S_OK) filters.push_back(f);
        return filters;
    }

    // The lines the tool must show for every filter and every connection, made
    // from the graph itself.
    std::vector<std::string> ExpectedLines() {
        // Follows the tool's layout: a filter line is indented by two spaces and its pins by four.
        // A connected output reads output "A" -> "B" pin "C", and an input has the arrow the other
        // way. For an unconnected pin the line stops after the pin's name; the test searches for
        // it as part of the text, so what the tool adds after it does not matter.
        std::vector<std::string> lines;
        for (auto& f : Filters()) {
            CLSID clsid{};
            f->GetClassID(&clsid);
            lines.push_back("  \"" + Utf8(NameOf(f.Get())) + "\" class " + GuidToString(clsid));
            for (auto& pin : PinsOf(f.Get())) {
                ComPtr<IPin> peer;
                bool out = DirectionOf(pin.Get()) == PINDIR_OUTPUT;
                std::string line = std::string("    ") + (out ? "output" : "input") + " \"" + Utf8(NameOf(pin.Get())) + "\"";
                if (pin->ConnectedTo(peer.Put()) == S_OK)
                    line += std::string(out ? " -> " : " <- ") + "\"" + Utf8(NameOf(OwnerOf(peer.Get()).Get())) +
                            "\" pin \"" + Utf8(NameOf(peer.Get())) + "\"";
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Both overrides are declared before the graph. Members are destroyed in reverse order, so the
    // graph pointer is released while the overrides are still in place.
    ClassOverride sink{RegisteredClass{kPictureSinkId, kFilterCategory, u"Picture Sink", MERIT_PREFERRED,
                                       FilterFactoryOf<PictureSink>()}};
    // Creating the video renderer fails as if it were not registered, so the builder cannot end
    // the chain with it on a machine that has a screen.
    ClassOverride noScreen{RegisteredClass{CLSID_VideoRenderer, "", u"Video Renderer", 0,
                                           [](REFIID, void**) { return REGDB_E_CLASSNOTREG; }}};
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IRunningObjectTable> table;
    DWORD cookie = 0;
    std::string name;
};

TEST_F(GraphInspection, ToolShowsFiltersPinsConnectionsTypesStateAndPosition) {
    ProgramResult listing = RunGraphsTool({}, RotDir());
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    // The line breaks around the name make this a match of a whole line, and the one put before
    // the listing lets the first line match too.
    EXPECT_NE(("\n" + listing.out).find("\n" + name + "\n"), std::string::npos) << listing.out;

    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    OAFilterState state = State_Stopped;
    // Pause may return before the filters have got there. GetState waits up to 10000 ms, and S_OK
    // means that the change is complete, so the tool does not catch the graph in between.
    ASSERT_EQ(control->GetState(10000, &state), S_OK);
    ProgramResult shown = RunGraphsTool({name}, RotDir());
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::string& text = shown.out;
    EXPECT_EQ(text.rfind("Graph: " + name + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("State: paused\n"), std::string::npos) << text;
    // The text stops after the first digit of the seconds, so a position below ten seconds passes.
    // The duration below likewise leaves its fraction open.
    EXPECT_NE(text.find("Position: 0:00:0"), std::string::npos) << text;
    EXPECT_NE(text.find("Duration: 0:00:03."), std::string::npos) << text;
    EXPECT_NE(text.find("Filters: 5\n"), std::string::npos) << text;
    for (const std::string& line : ExpectedLines()) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const char* friendly : {"(\"Video Decoder\")", "(\"Audio Decoder\")", "(\"Audio Renderer\")", "(\"Picture Sink\")"})
        EXPECT_NE(text.find(friendly), std::string::npos) << friendly;
    // Both video links, compressed and decoded, with the picture size; the sound as decoded.
    EXPECT_NE(text.find("type Video/compressed, format CodecParameters, codec "), std::string::npos) << text;
    EXPECT_NE(text.find(", 640x480\n"), std::string::npos) << text;
    EXPECT_NE(text.find("type Video/I420, format VideoInfo, 640x480\n"), std::string::npos) << text;
    EXPECT_NE(text.find("type Audio/PCM, format WaveFormatEx, "), std::string::npos) << text;

    // Reading changed nothing: the paused graph reads the same again (but for
    // the position, which follows the source reading ahead) and is still paused.
    ProgramResult again = RunGraphsTool({name}, RotDir());
    EXPECT_EQ(WithoutPosition(again.out), WithoutPosition(shown.out));
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Paused);

    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONGLONG position = 0;
    // Gives playback up to 500 x 10 ms, about five seconds, to move off zero.
    for (int i = 0; i < 500 && position == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seeking->GetCurrentPosition(&position);
    }
    ASSERT_GT(position, 0) << "the graph plays";
    shown = RunGraphsTool({name}, RotDir());
    EXPECT_NE(shown.out.find("State: running\n"), std::string::npos) << shown.out;
    std::string running = WithoutPosition(again.out);
    // The expected text is the paused one with its state line swapped, so a change in filters,
    // pins, types or duration would make the comparison fail.
    running.replace(running.find("State: paused"), std::strlen("State: paused"), "State: running");
    EXPECT_EQ(WithoutPosition(shown.out), running) << "the same graph, now running";
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);

    ASSERT_EQ(table->Revoke(cookie), S_OK);
    // Keeps TearDown from revoking the same cookie a second time.
    cookie = 0;
    listing = RunGraphsTool({}, RotDir());
    EXPECT_EQ(("\n" + listing.out).find("\n" + name + "\n"), std::string::npos) << listing.out;
    EXPECT_EQ(RunGraphsTool({name}, RotDir()).exitCode, 1);
}

// Asks for a description from another thread in the middle of building.
class DescribingSite : public ComObject<IAMGraphBuilderCallback> {
public:
    // Keeps a plain pointer without a reference of its own. The graph is given this site, so a
    // counted pointer back would tie the two in a cycle; the test's own pointer keeps the graph
    // alive.
    explicit DescribingSite(IRunningObjectDescription* graph) : graph_(graph) {}
    HRESULT SelectedFilter(IMoniker*) override {
        // The builder calls this while it is choosing a filter. The join holds it there until
        // Describe has returned, so the description is taken in mid-build; a Describe that waited
        // for the build to end would lock both threads for good. Later calls find the text already
        // set and do not ask again.
        if (!seen) std::thread([this] { graph_->Describe(&seen.emplace()); }).join();
        return S_OK;
    }
    HRESULT CreatedFilter(IBaseFilter*) override { return S_OK; }
    std::optional<std::string> seen;

private:
    IRunningObjectDescription* graph_;
};

TEST_F(GraphInspection, AGraphBeingBuiltIsNotReadHalfMade) {
    ComPtr<IGraphBuilder> building;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, building.Put()), S_OK);
    auto description = building.As<IRunningObjectDescription>();
    ASSERT_TRUE(description);
    auto site = MakeCom<DescribingSite>(description.Get());
    // The site is set before RenderFile, because the callbacks come during that call.
    ASSERT_EQ(building.As<IObjectWithSite>()->SetSite(site->AsUnknown()), S_OK);
    std::u16string file = Utf8ToUtf16(Fixture("video.mp4")).value();
    ASSERT_EQ(building->RenderFile(file.c_str(), nullptr), S_OK);
    ASSERT_TRUE(site->seen.has_value()) << "the builder asked about a filter";
    // Compares the whole text, so a single filter or pin line from the unfinished graph would fail
    // the test.
    EXPECT_EQ(*site->seen, "State: being built (ask again when it is done)\n");

    // Asks the same object again after the build, to show that the refusal was temporary.
    std::string after;
    ASSERT_EQ(description->Describe(&after), S_OK);
    EXPECT_NE(after.find("State: stopped\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Filters: 3\n"), std::string::npos) << after;
    // Makes the graph let go of the site before the test's own pointers go.
    building.As<IObjectWithSite>()->SetSite(nullptr);
}

}  // namespace
}  // namespace vantaro::test
