// TFilterGraph and graph files: a rendered file saved and loaded back into the
// component plays to the end with the attached component's own renderer, and a
// refused file raises with its reason.
#include "TestComponents.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vantaro::test {
namespace {

class GraphFileComponent : public ::testing::Test {
protected:
    // Shared by pointer with the component, so both append to one list.
    Log log = std::make_shared<std::vector<std::string>>();
    Recorder sound{"Sound", log};  // contributes the real audio renderer
    ComPtr<IBaseFilter> renderer;
    // Declared after log, sound and renderer, so it is destroyed before them, while the component
    // it points at still exists.
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    std::string dir;

    void SetUp() override {
        // Runs on foAdding, so renderer stays null until SetActive(true) below. Keeping the filter
        // in the fixture lets a test look at the component's own instance after a load.
        sound.MakeFilter = [this] {
            CoCreateInstanceAs(CLSID_AudioRenderer, renderer.Put());
            return renderer;
        };
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array
        // and not a literal.
        char pattern[] = "/tmp/graphfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        graph->InsertFilter(&sound);
        graph->SetActive(true);
    }
    void TearDown() override {
        graph->ClearGraph();
        graph->SetActive(false);
        std::filesystem::remove_all(dir);
    }
    // Walks the enumerator one filter at a time; the fetched count may be null because one item is
    // asked for per call. Needs an active graph, as g is used unchecked.
    int FilterCount() {
        ComPtr<IFilterGraph> g;
        graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
        ComPtr<IEnumFilters> e;
        g->EnumFilters(e.Put());
        int n = 0;
        ComPtr<IBaseFilter> f;
        while (e->Next(1, f.Put(), nullptr) == S_OK) ++n;
        return n;
    }
    std::u16string Path(const std::string& name) { return Utf8ToUtf16(dir + "/" + name).value(); }
};

TEST_F(GraphFileComponent, ASavedGraphLoadsIntoTheComponentAndPlaysToTheEnd) {
    ASSERT_EQ(graph->RenderFile(Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/audio.wav").value()), S_OK);
    const int filters = FilterCount();
    ASSERT_TRUE(graph->SaveGraphFile(Path("audio.graph")));

    log->clear();
    ASSERT_TRUE(graph->LoadGraphFile(Path("audio.graph")));
    EXPECT_EQ(FilterCount(), filters) << "the component's renderer takes its saved place";
    ComPtr<IPin> in;
    // renderer is the instance the component made last, so a connected input pin means the loaded
    // connections lead to the component's own filter.
    ASSERT_EQ(renderer->FindPin(u"Audio Input", in.Put()), S_OK);
    ComPtr<IPin> peer;
    EXPECT_EQ(in->ConnectedTo(peer.Put()), S_OK);

    bool complete = false;
    // The |= keeps the flag once it is set, since events with other codes may follow.
    graph->SetOnDSEvent([&](TComponent*, LONG code, LONG_PTR, LONG_PTR) { complete |= code == EC_COMPLETE; });
    graph->SetRate(4.0);
    ASSERT_TRUE(graph->Play());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!complete && std::chrono::steady_clock::now() < end) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(complete) << "EC_COMPLETE did not arrive";
}

TEST_F(GraphFileComponent, ARefusedFileRaisesWithItsReason) {
    // The temporary stream closes at the end of the statement, so the text is written before the
    // load opens the file.
    std::ofstream(dir + "/text.graph") << "not a graph\n";
    try {
        graph->LoadGraphFile(Path("text.graph"));
        FAIL() << "no exception";
    } catch (const EDirectShowException& e) {
        EXPECT_EQ(e.ErrorCode, STG_E_INVALIDHEADER);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(e.Message().rfind("The graph file is not a readable compound file: ", 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("($"), std::string::npos);
    }
    EXPECT_EQ(FilterCount(), 1) << "only the component's own filter is left";
}

}  // namespace
}  // namespace vantaro::test
