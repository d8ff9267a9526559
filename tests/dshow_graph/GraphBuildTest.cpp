// Membership, connection rules, intelligent connect, build callbacks and the build log.
#include "GraphTestFilters.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/MediaClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vantaro::test {
namespace {

// The tests build small graphs from three scripted filters: a source giving kTypeA, a decoder from
// kTypeA to kTypeB and a renderer taking kTypeB, so this source reaches this renderer only through
// such a decoder. Filters made with MakeTestFilter are added to the graph by hand, while a
// RegisteredTestFilter offers its class for the graph to find by itself. What the graph did is
// then read back from its filter names, the peers of its pins, the calls a site recorded or the
// text of its log.
constexpr CLSID kDecoderId = MakeGuid("{7E57C001-0000-4000-8000-000000000000}");
constexpr CLSID kRendererId = MakeGuid("{7E57C002-0000-4000-8000-000000000000}");

// The values run: name, class id, number and type of inputs, number and type of outputs. The class
// id can stay null because this filter is never registered here.
TestFilterSpec Source() { return {"Source", GUID_NULL, 0, GUID_NULL, 1, kTypeA}; }
TestFilterSpec Decoder() { return {"Decoder", kDecoderId, 1, kTypeA, 1, kTypeB}; }
TestFilterSpec Renderer() { return {"Renderer", kRendererId, 1, kTypeB, 0, GUID_NULL}; }

// Keeps the order of the enumeration, so callers also check that filters the graph adds by itself
// come after those already there.
std::vector<std::u16string> Names(IFilterGraph* graph) {
    std::vector<std::u16string> names;
    ComPtr<IEnumFilters> e;
    graph->EnumFilters(e.Put());
    // A raw pointer, so each filter that Next hands out has to be released at the end of the loop
    // body.
    IBaseFilter* f = nullptr;
    while (e->Next(1, &f, nullptr) == S_OK) {
        FILTER_INFO info;
        f->QueryFilterInfo(&info);
        names.emplace_back(info.achName);
        // QueryFilterInfo adds a reference to pGraph for its caller; without this Release the
        // graph would outlive the test.
        if (info.pGraph) info.pGraph->Release();
        f->Release();
    }
    return names;
}

// The result of ConnectedTo is not needed: on an unconnected pin the pointer stays empty, and
// callers test it as false.
ComPtr<IPin> PeerOf(IPin* pin) {
    ComPtr<IPin> peer;
    pin->ConnectedTo(peer.Put());
    return peer;
}

class GraphBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    }
    // Cuts the links in both directions: the graph forgets the site, and the site drops the graph
    // it recorded, which it could otherwise keep alive after the test.
    void TearDown() override {
        ComPtr<IObjectWithSite> withSite = graph.As<IObjectWithSite>();
        if (withSite) withSite->SetSite(nullptr);
        site->graphOfUnrendered = nullptr;
    }
    void UseSite() { graph.As<IObjectWithSite>()->SetSite(site->AsUnknown()); }

    ComPtr<IFilterGraph2> graph;
    ComPtr<TestSite> site = MakeCom<TestSite>();
};

TEST_F(GraphBuildTest, AddFilterNamesUniquelyAndEnumeratesInOrder) {
    auto a = MakeTestFilter(Source()), b = MakeTestFilter(Source()), c = MakeTestFilter(Renderer());
    EXPECT_EQ(graph->AddFilter(a.Get(), u"Same"), S_OK);
    // VFW_S_DUPLICATE_NAME is a success code: the filter is added, but under a changed name, here
    // "Same 0001".
    EXPECT_EQ(graph->AddFilter(b.Get(), u"Same"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(c.Get(), nullptr), S_OK);
    // One filter object can be in the graph once only, even when the second call gives another
    // name.
    EXPECT_EQ(graph->AddFilter(a.Get(), u"Again"), E_INVALIDARG);
    EXPECT_EQ(graph->AddFilter(nullptr, u"x"), E_POINTER);
    EXPECT_EQ(Names(graph.Get()), (std::vector<std::u16string>{u"Same", u"Same 0001", u"Filter"}));

    ComPtr<IBaseFilter> found;
    EXPECT_EQ(graph->FindFilterByName(u"Same 0001", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IBaseFilter*>(b.Get()));
    EXPECT_EQ(graph->FindFilterByName(u"None", found.Put()), VFW_E_NOT_FOUND);

    // Filters know their graph and name while they are in it.
    FILTER_INFO info;
    a->QueryFilterInfo(&info);
    EXPECT_EQ(std::u16string(info.achName), u"Same");
    EXPECT_EQ(info.pGraph, static_cast<IFilterGraph*>(graph.Get()));
    info.pGraph->Release();
}

TEST_F(GraphBuildTest, RemoveFilterDisconnectsBothEnds) {
    auto src = MakeTestFilter(Source()), dec = MakeTestFilter(Decoder());
    graph->AddFilter(src.Get(), u"S");
    graph->AddFilter(dec.Get(), u"D");
    ASSERT_EQ(graph->ConnectDirect(src->Out(), dec->In(), nullptr), S_OK);
    EXPECT_EQ(graph->RemoveFilter(dec.Get()), S_OK);
    // The source stays in the graph, but its pin must be free too, or it could not be connected
    // again.
    EXPECT_FALSE(PeerOf(src->Out()));
    EXPECT_FALSE(PeerOf(dec->In()));
    EXPECT_EQ(Names(graph.Get()), std::vector<std::u16string>{u"S"});
    // The test's own reference keeps the decoder alive after its removal, so this asks about a
    // valid object that is simply no longer a member.
    EXPECT_EQ(graph->RemoveFilter(dec.Get()), VFW_E_NOT_FOUND);
}

TEST_F(GraphBuildTest, ConnectDirectRules) {
    auto src = MakeTestFilter(Source()), dec = MakeTestFilter(Decoder()), ren = MakeTestFilter(Renderer());
    auto outsider = MakeTestFilter(Decoder());
    graph->AddFilter(src.Get(), u"S");
    graph->AddFilter(dec.Get(), u"D");
    graph->AddFilter(ren.Get(), u"R");
    // The types of these two pins match, so only the missing membership of the outsider can cause
    // the refusal.
    EXPECT_EQ(graph->ConnectDirect(src->Out(), outsider->In(), nullptr), VFW_E_NOT_IN_GRAPH);
    EXPECT_EQ(graph->ConnectDirect(dec->In(), src->Out(), nullptr), VFW_E_INVALID_DIRECTION);
    EXPECT_TRUE(FAILED(graph->ConnectDirect(src->Out(), ren->In(), nullptr)));  // A is not B
    // The refused attempts above must have left both pins free, or this connection would fail.
    ASSERT_EQ(graph->ConnectDirect(src->Out(), dec->In(), nullptr), S_OK);
    EXPECT_TRUE(FAILED(graph->ConnectDirect(src->Out(), dec->In(), nullptr)));
    EXPECT_EQ(graph->Connect(src->Out(), ren->In()), VFW_E_ALREADY_CONNECTED);
}

TEST_F(GraphBuildTest, ConnectGoesThroughARegisteredIntermediate) {
    RegisteredTestFilter decoder(Decoder(), u"Test Decoder", MERIT_NORMAL);
    auto src = MakeTestFilter(Source()), ren = MakeTestFilter(Renderer());
    graph->AddFilter(src.Get(), u"S");
    graph->AddFilter(ren.Get(), u"R");
    ASSERT_EQ(graph->Connect(src->Out(), ren->In()), S_OK);
    // The decoder was added during Connect, after both filters of the test, so it comes last
    // although it sits between them in the data path.
    EXPECT_EQ(Names(graph.Get()), (std::vector<std::u16string>{u"S", u"R", u"Test Decoder"}));
    auto mid = PeerOf(src->Out());
    ASSERT_TRUE(mid);
    PIN_INFO info;
    mid->QueryPinInfo(&info);
    // The class id proves that the filter in the middle was made from the registered class; a name
    // alone would not.
    CLSID clsid{};
    info.pFilter->GetClassID(&clsid);
    info.pFilter->Release();
    EXPECT_EQ(clsid, kDecoderId);
}

TEST_F(GraphBuildTest, RenderPrefersARendererAlreadyInTheGraph) {
    RegisteredTestFilter decoder(Decoder(), u"Test Decoder", MERIT_NORMAL);
    // Even at MERIT_PREFERRED the registered renderer must lose to the one already in the graph,
    // so its name is missing from the list below.
    RegisteredTestFilter renderer(Renderer(), u"Test Renderer", MERIT_PREFERRED);
    auto src = MakeTestFilter(Source()), mine = MakeTestFilter(Renderer());
    graph->AddFilter(src.Get(), u"S");
    graph->AddFilter(mine.Get(), u"My Renderer");
    ASSERT_EQ(graph->Render(src->Out()), S_OK);
    EXPECT_EQ(Names(graph.Get()), (std::vector<std::u16string>{u"S", u"My Renderer", u"Test Decoder"}));
    EXPECT_TRUE(PeerOf(mine->In()));
}

TEST_F(GraphBuildTest, RenderAddsARegisteredRendererOnlyWhenAllowed) {
    RegisteredTestFilter decoder(Decoder(), u"Test Decoder", MERIT_NORMAL);
    RegisteredTestFilter renderer(Renderer(), u"Test Renderer", MERIT_NORMAL);
    auto src = MakeTestFilter(Source());
    graph->AddFilter(src.Get(), u"S");
    // With this flag the graph may not add a renderer, and it holds none, so the decoder alone
    // cannot complete the path.
    EXPECT_EQ(graph->RenderEx(src->Out(), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr), VFW_E_CANNOT_RENDER);
    EXPECT_EQ(Names(graph.Get()), std::vector<std::u16string>{u"S"});  // nothing left behind
    ASSERT_EQ(graph->RenderEx(src->Out(), 0, nullptr), S_OK);
    EXPECT_EQ(Names(graph.Get()), (std::vector<std::u16string>{u"S", u"Test Decoder", u"Test Renderer"}));
    DWORD context = 0;
    // The last parameter is reserved and must be null. The pin is already connected by now, yet
    // the bad argument is what has to be reported.
    EXPECT_EQ(graph->RenderEx(src->Out(), 0, &context), E_INVALIDARG);
}

TEST_F(GraphBuildTest, SiteIsAskedAboutEachCandidateAndMayRefuse) {
    RegisteredTestFilter decoder(Decoder(), u"Test Decoder", MERIT_NORMAL);
    RegisteredTestFilter renderer(Renderer(), u"Test Renderer", MERIT_NORMAL);
    UseSite();
    auto src = MakeTestFilter(Source());
    graph->AddFilter(src.Get(), u"S");

    // A refusal at this stage comes before the candidate is created, which is why created is still
    // 0 below.
    site->refuseBefore = kDecoderId;
    EXPECT_EQ(graph->Render(src->Out()), VFW_E_CANNOT_RENDER);
    ASSERT_FALSE(site->selected.empty());
    EXPECT_EQ(site->selected.front(), u"Test Decoder");
    EXPECT_EQ(site->selectedIds.front(), kDecoderId);
    EXPECT_EQ(site->created, 0);
    // The pin that could not be rendered went to the site, its graph reachable from it.
    ASSERT_EQ(site->unrendered.size(), 1u);
    EXPECT_EQ(site->unrendered[0].Get(), src->Out());
    EXPECT_EQ(site->graphOfUnrendered.Get(), static_cast<IFilterGraph*>(graph.Get()));

    site->refuseBefore = GUID_NULL;
    // Now the refusal comes after creation: the decoder and then the renderer are both made, hence
    // at least 2, and both must be gone from the graph afterwards.
    site->refuseAfter = kRendererId;
    EXPECT_EQ(graph->Render(src->Out()), VFW_E_CANNOT_RENDER);
    EXPECT_GE(site->created, 2);
    EXPECT_EQ(Names(graph.Get()), std::vector<std::u16string>{u"S"});

    // With no class refused any more the same pin renders, so the two failures left nothing behind
    // that blocks it.
    site->refuseAfter = GUID_NULL;
    EXPECT_EQ(graph->Render(src->Out()), S_OK);
}

TEST_F(GraphBuildTest, QueryServiceGoesToTheSite) {
    // Starts as a non-null value so that the check below shows the failed call clearing it.
    void* out = reinterpret_cast<void*>(1);
    auto provider = graph.As<IServiceProvider>();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->QueryService(GUID_NULL, IUnknown::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    UseSite();
    ComPtr<IAMFilterGraphCallback> back;
    EXPECT_EQ(graph.As<IObjectWithSite>()->GetSite(IAMFilterGraphCallback::iid, back.PutVoid()), S_OK);
    EXPECT_EQ(back.Get(), static_cast<IAMFilterGraphCallback*>(site.Get()));
}

TEST_F(GraphBuildTest, BuildLogTellsEveryStep) {
    RegisteredTestFilter decoder(Decoder(), u"Test Decoder", MERIT_NORMAL);
    char path[] = "/tmp/vantaro_buildlog_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(graph->SetLogFile(static_cast<DWORD_PTR>(fd)), S_OK);
    auto src = MakeTestFilter(Source()), ren = MakeTestFilter(Renderer());
    graph->AddFilter(src.Get(), u"Src");
    graph->AddFilter(ren.Get(), u"Ren");
    graph->Connect(src->Out(), ren->In());
    // Logging has to end before the descriptor is closed, or the graph would go on writing to a
    // number that is closed or reused.
    ASSERT_EQ(graph->SetLogFile(0), S_OK);
    graph->RemoveFilter(ren.Get());  // not logged any more
    ::close(fd);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    std::string log = text.str();
    // Only pieces of lines are compared, so the log may carry more text around them.
    for (const char* expected : {"Added filter Src", "Added filter Ren", "Connect Src [Out0] to Ren [In0]",
                                 "Added filter Test Decoder", "directly to Test Decoder [In0]: 0x00000000",
                                 ", type "})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("Removed filter Ren"), std::string::npos);
    // A number that is not an open descriptor is refused at once, not at the first write.
    EXPECT_EQ(graph->SetLogFile(987654), E_HANDLE);
}

}  // namespace
}  // namespace vantaro::test
