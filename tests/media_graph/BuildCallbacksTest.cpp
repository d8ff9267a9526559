// The graph-building callbacks: what SelectedFilter, CreatedFilter and
// UnableToRender hand their handlers and answer, QueryService through the graph,
// and their effect on a real RenderFile - filters refused by class id or name,
// created filters seen, an unrenderable pin handled, and a raising handler
// ending the build with a failure.
#include "TestComponents.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/ServiceProvider.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// The graph's file calls take UTF-16 names, so the path is put together in UTF-8 and converted
// once here. The result is unwrapped with value(), which means the fixture directory itself has to
// be convertible.
std::u16string Fixture(const char* name) {
    return Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/" + name).value();
}

// Brings names back to UTF-8 so that they can be kept in Lines and shown readably when an
// expectation fails.
std::string Text(const std::u16string& text) { return Utf16ToUtf8(text).value(); }

// A moniker whose storage is a property bag with the given values, or none.
class BagMoniker : public ComObject<IMoniker> {
public:
    // No value and an empty map are different cases: nullopt makes BindToStorage fail, while an
    // empty map gives a real bag in which every look-up misses.
    explicit BagMoniker(std::optional<std::map<std::u16string, Variant>> values) : values_(std::move(values)) {}
    // Counts calls of BindToStorage, failed ones included, so a test can prove that the bag was
    // left alone.
    int binds = 0;

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppvObj) override {
        ++binds;
        *ppvObj = nullptr;
        // Both a moniker without storage and a request for some other kind of storage end here,
        // with the out pointer already cleared.
        if (!values_ || riid != IID_IPropertyBag) return E_NOINTERFACE;
        // Each bind builds a new bag from values_, so whatever a reader does to one bag cannot
        // show up in the next. The reference taken by QueryInterface keeps the bag alive once the
        // local pointer is gone.
        auto bag = MakeCom<MemoryPropertyBag>();
        for (auto& [name, value] : *values_) bag->Set(name, value);
        return bag->QueryInterface(riid, ppvObj);
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT IsEqual(IMoniker*) override { return S_FALSE; }
    HRESULT Hash(DWORD*) override { return E_NOTIMPL; }

private:
    std::optional<std::map<std::u16string, Variant>> values_;
};

class BuildCallbacks : public ::testing::Test {
protected:
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    // Messages that reached the application's exception handler. The raising tests use it to tell
    // an exception thrown to the caller from one that was only reported.
    Lines reported;

    void SetUp() override {
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Application->SetOnException([this](TObject*, const Exception& e) { reported.push_back(e.Message()); });
    }
    void TearDown() override {
        if (graph) {
            // The graph is emptied and deactivated while the application handler is still
            // installed, so an exception reported during the shutdown would still land in
            // reported.
            graph->ClearGraph();
            graph->SetActive(false);
        }
        Application->SetOnException({});
    }
    template <class I>
    ComPtr<I> GraphAs() {
        // The result code is dropped: a refused interface shows only as an empty pointer, so a
        // caller that is not sure of the interface has to test for that.
        ComPtr<I> out;
        graph->QueryInterface(I::iid, out.PutVoid());
        return out;
    }
    // Class ids of the filters in the graph, by friendly name of their class.
    Lines FilterClasses() {
        Lines names;
        TFilterList filters(GraphAs<IFilterGraph>().Get());
        for (int i = 0; i < filters.Count(); ++i) {
            CLSID clsid{};
            filters[i]->GetClassID(&clsid);
            auto entry = ClassRegistry::Instance().Find(clsid);
            // A class that is not registered appears as its GUID text instead of being skipped, so
            // an unexpected filter still makes the comparison fail.
            names.push_back(entry ? Text(entry->friendlyName) : GuidToString(clsid));
        }
        // Sorting makes the result independent of the order in which the graph lists its filters,
        // so expected lists must be written alphabetically. Duplicates are kept: a filter class
        // added twice appears twice.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---- the callbacks on their own ------------------------------------------------

struct BagCase {
    const char* what;
    // What the moniker is given to answer with; nullopt means that binding to its storage fails.
    std::optional<std::map<std::u16string, Variant>> bag;
    // The class id and name the handler is expected to receive. GUID_NULL and an empty name are
    // what it gets for a value that is absent or unusable.
    CLSID clsid;
    const char16_t* name;
};

TEST_F(BuildCallbacks, SelectedFilterHandsTheHandlerTheClassIdAndNameFromTheMonikersBag) {
    // The bag holds the class id as text, so the expected value is written the same way and has to
    // be parsed back by the code under test.
    const std::u16string decoder = Utf8ToUtf16(GuidToString(CLSID_FFmpegVideoDecoder)).value();
    // The two values are read independently: a bag with only a FriendlyName still delivers
    // "Nameless" beside GUID_NULL, and one with only a CLSID still delivers the id beside an empty
    // name. Text that does not parse and a LONG in place of text both count as no class id, and
    // none of the cases is an error to the caller.
    const BagCase cases[] = {
        {"both", std::map<std::u16string, Variant>{{u"CLSID", decoder}, {u"FriendlyName", u"Video Decoder"}},
         CLSID_FFmpegVideoDecoder, u"Video Decoder"},
        {"no class id", std::map<std::u16string, Variant>{{u"FriendlyName", u"Nameless"}}, GUID_NULL, u"Nameless"},
        {"no name", std::map<std::u16string, Variant>{{u"CLSID", decoder}}, CLSID_FFmpegVideoDecoder, u""},
        {"class id not a guid", std::map<std::u16string, Variant>{{u"CLSID", u"{not-a-guid}"}}, GUID_NULL, u""},
        {"class id a number", std::map<std::u16string, Variant>{{u"CLSID", Variant(LONG{7})}}, GUID_NULL, u""},
        {"no bag", std::nullopt, GUID_NULL, u""},
    };
    for (const BagCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto moniker = MakeCom<BagMoniker>(c.bag);
        // The starting values differ from everything the cases expect, so a handler that is never
        // called, or is called with its arguments left out, cannot pass by accident.
        IMoniker* seenMoniker = nullptr;
        std::u16string seenName = u"unset";
        CLSID seenClass = CLSID_FilterGraph;
        // Captured by reference, so the one installed handler can accept on the first call and
        // refuse on the second.
        bool answer = true;
        graph->SetOnSelectedFilter([&](IMoniker* m, const std::u16string& name, const CLSID& clsid) {
            seenMoniker = m;
            seenName = name;
            seenClass = clsid;
            return answer;
        });
        EXPECT_EQ(graph->SelectedFilter(moniker.Get()), S_OK);
        EXPECT_EQ(seenMoniker, moniker.Get());
        EXPECT_EQ(seenName, c.name);
        EXPECT_EQ(seenClass, c.clsid);
        answer = false;
        // A refusal comes back as E_FAIL. The cast is needed because the hex literal is too large
        // for int and so is unsigned, while HRESULT is signed.
        EXPECT_EQ(graph->SelectedFilter(moniker.Get()), static_cast<HRESULT>(0x80004005));
    }
}

TEST_F(BuildCallbacks, WithoutHandlersEveryFilterIsAcceptedAndNoPinHandled) {
    // The bag exists but is empty, so the zero count below comes from the component not asking,
    // not from the moniker having nothing to offer.
    auto moniker = MakeCom<BagMoniker>(std::map<std::u16string, Variant>{});
    EXPECT_EQ(graph->SelectedFilter(moniker.Get()), S_OK);
    EXPECT_EQ(moniker->binds, 0) << "the bag is not read for nobody";
    auto probe = MakeFilter<ProbeFilter>("Probe", std::make_shared<Lines>());
    EXPECT_EQ(graph->CreatedFilter(probe.Get()), S_OK);
    // S_FALSE says the pin was not handled. With no handler on the component, even a null pin gets
    // this plain answer.
    EXPECT_EQ(graph->UnableToRender(nullptr), S_FALSE);
}

TEST_F(BuildCallbacks, CreatedFilterHandsTheHandlerTheFiltersClassId) {
    // Only the object and its class id matter here, so the probe writes to a log that nobody
    // reads.
    auto probe = MakeFilter<ProbeFilter>("Probe", std::make_shared<Lines>());
    IBaseFilter* seenFilter = nullptr;
    CLSID seenClass{};
    bool answer = true;
    graph->SetOnCreatedFilter([&](IBaseFilter* f, const CLSID& clsid) {
        seenFilter = f;
        seenClass = clsid;
        return answer;
    });
    EXPECT_EQ(graph->CreatedFilter(probe.Get()), S_OK);
    // The handler must get the very interface pointer that was passed in, hence the cast to
    // IBaseFilter before the addresses are compared.
    EXPECT_EQ(seenFilter, static_cast<IBaseFilter*>(probe.Get()));
    EXPECT_EQ(seenClass, kProbeClass);
    answer = false;
    EXPECT_EQ(graph->CreatedFilter(probe.Get()), static_cast<HRESULT>(0x80004005));
}

// The callback may be called on any object: the component is the one whose graph
// holds the pin's filter.
TEST_F(BuildCallbacks, UnableToRenderFindsTheComponentThroughThePinsGraph) {
    TFilterGraph bystander(nullptr);
    int bystanderCalls = 0;
    // Counts the call and then answers true. If the bystander's own handler were used by mistake,
    // the result would turn into S_OK and the count would leave zero.
    bystander.SetOnUnableToRender([&](IPin*) { return ++bystanderCalls, true; });

    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_AudioRenderer, renderer.Put()), S_OK);
    // The pin list is gone at the end of this statement, so pin is a borrowed pointer that relies
    // on renderer keeping the filter alive for the rest of the test.
    IPin* pin = TPinList(renderer.Get())[0];
    EXPECT_EQ(bystander.UnableToRender(pin), S_FALSE) << "a filter in no graph leads to no component";

    graph->SetActive(true);
    // Joining the graph is what gives the pin a way back to the component: from pin to filter,
    // from filter to graph, from graph to its TFilterGraph.
    ASSERT_EQ(GraphAs<IFilterGraph>()->AddFilter(renderer.Get(), u"Renderer"), S_OK);
    EXPECT_EQ(bystander.UnableToRender(pin), S_FALSE) << "the graph's component has no handler";
    IPin* seen = nullptr;
    bool answer = true;
    // Records the pin first and then returns the current value of answer, which the test flips
    // between the two calls.
    graph->SetOnUnableToRender([&](IPin* p) { return seen = p, answer; });
    EXPECT_EQ(bystander.UnableToRender(pin), S_OK);
    EXPECT_EQ(seen, pin);
    answer = false;
    EXPECT_EQ(bystander.UnableToRender(pin), S_FALSE);
    EXPECT_EQ(bystanderCalls, 0);
}

TEST_F(BuildCallbacks, QueryServiceThroughTheGraphReachesTheComponent) {
    graph->SetActive(true);
    ComPtr<IFilterGraph> filterGraph = GraphAs<IFilterGraph>();
    ComPtr<IServiceProvider> provider;
    // The service is asked of the DirectShow graph object, as a filter inside the graph would do,
    // and not of the component directly.
    ASSERT_EQ(filterGraph.As(&provider), S_OK);
    void* found = nullptr;
    EXPECT_EQ(provider->QueryService(SID_FilterGraphComponent, SID_FilterGraphComponent, &found), S_OK);
    // What comes back is the address of the component object itself, not one of its COM
    // interfaces.
    EXPECT_EQ(found, static_cast<void*>(graph.get()));
    // Both ids have to match: the right service with another interface is refused, and so is the
    // right interface under another service.
    EXPECT_EQ(provider->QueryService(SID_FilterGraphComponent, IBaseFilter::iid, &found), E_NOINTERFACE);
    EXPECT_EQ(provider->QueryService(CLSID_FilterGraph, SID_FilterGraphComponent, &found), E_NOINTERFACE);
}

// ---- effect on a real rendering ----------------------------------------------------

TEST_F(BuildCallbacks, HandlersSeeEveryCandidateAndRefuseByClassIdOrByName) {
    Lines selected, created;
    graph->SetOnSelectedFilter([&](IMoniker*, const std::u16string& name, const CLSID& clsid) {
        // The name is noted before the decision, so a refused decoder still appears in selected
        // while it must be absent from created.
        selected.push_back(Text(name));
        if (clsid == CLSID_FFmpegAudioDecoder) return false;  // by class id
        return true;
    });
    graph->SetOnCreatedFilter([&](IBaseFilter* f, const CLSID& clsid) {
        auto entry = ClassRegistry::Instance().Find(clsid);
        created.push_back(entry ? Text(entry->friendlyName) : "?");
        EXPECT_NE(f, nullptr);
        return true;
    });
    graph->SetActive(true);
    // Losing one stream is a partial success, not a failure: the video branch is built and the
    // code names the stream that was left out.
    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4")), VFW_S_AUDIO_NOT_RENDERED);
    EXPECT_NE(std::find(selected.begin(), selected.end(), "Audio Decoder"), selected.end());
    EXPECT_NE(std::find(selected.begin(), selected.end(), "Video Decoder"), selected.end());
    EXPECT_EQ(std::find(created.begin(), created.end(), "Audio Decoder"), created.end()) << "refused before creation";
    EXPECT_NE(std::find(created.begin(), created.end(), "Video Decoder"), created.end());
    // The audio renderer is missing as well, because without the decoder the audio branch was
    // never completed.
    EXPECT_EQ(FilterClasses(), (Lines{"File Source", "Video Decoder", "Video Renderer"}));

    // By name, after creation this time.
    graph->ClearGraph();
    // An empty handler accepts every candidate again, so the refusal in the second build can only
    // come from the creation callback.
    graph->SetOnSelectedFilter({});
    // Asks the filter itself for its class id instead of using the argument, which shows that the
    // filter is already usable when the handler sees it. A class without a registry entry is
    // accepted.
    graph->SetOnCreatedFilter([&](IBaseFilter* f, const CLSID&) {
        CLSID clsid{};
        f->GetClassID(&clsid);
        auto entry = ClassRegistry::Instance().Find(clsid);
        return !(entry && entry->friendlyName == u"Video Decoder");
    });
    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4")), VFW_S_VIDEO_NOT_RENDERED);
    // The rejected decoder was really created, yet it must not stay behind in the graph.
    EXPECT_EQ(FilterClasses(), (Lines{"Audio Decoder", "Audio Renderer", "File Source"}));
}

TEST_F(BuildCallbacks, APinThatCannotBeRenderedIsOfferedToTheHandler) {
    // Shared by both handlers: the selection handler reads it, and the other one can clear it in
    // the middle of a build.
    bool refuseVideo = true;
    graph->SetOnSelectedFilter([&](IMoniker*, const std::u16string& name, const CLSID&) {
        return !(refuseVideo && name == u"Video Decoder");
    });
    Lines offered;
    bool handled = false;
    graph->SetOnUnableToRender([&](IPin* pin) {
        PIN_INFO info;
        pin->QueryPinInfo(&info);
        ComPtr<IBaseFilter> owner;
        // QueryPinInfo hands over a counted reference to the owning filter. Attach takes that
        // reference without adding one, so it is released when owner goes; without this each
        // offered pin would leak its filter.
        owner.Attach(info.pFilter);
        offered.push_back(Text(std::u16string(info.achName)) + (info.dir == PINDIR_OUTPUT ? " out" : " in"));
        if (handled) refuseVideo = false;  // let the graph try again with the decoder allowed
        return handled;
    });
    graph->SetActive(true);

    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4")), VFW_S_VIDEO_NOT_RENDERED);
    ASSERT_EQ(offered.size(), 1u) << "only the video pin is left over";
    // The pin offered is the output left without a partner, not an input of some filter that could
    // not be connected.
    EXPECT_NE(offered[0].find(" out"), std::string::npos);

    graph->ClearGraph();
    offered.clear();
    // The first build never cleared refuseVideo, because handled was false then. The second build
    // therefore meets the same refusal, and only the handler's change lets it finish.
    handled = true;
    EXPECT_EQ(graph->RenderFile(Fixture("av.mp4")), S_OK);
    // One offer is enough: the retry connects the same pin, so it is not offered again.
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(FilterClasses(),
              (Lines{"Audio Decoder", "Audio Renderer", "File Source", "Video Decoder", "Video Renderer"}));
}

struct RaisingCase {
    const char* what;
    // Installs the handlers for one case on the shared graph. The test removes all three kinds
    // afterwards, so a case may set any combination.
    std::function<void(TFilterGraph&)> arm;
};

// A handler's exception must not unwind through the graph's own code: the build
// is abandoned, the graph left as it was, and RenderFile raises that exception.
TEST_F(BuildCallbacks, ARaisingHandlerEndsTheBuildWithItsException) {
    const RaisingCase cases[] = {
        {"selected", [](TFilterGraph& g) {
             g.SetOnSelectedFilter([](IMoniker*, const std::u16string& name, const CLSID&) -> bool {
                 // Raises for one particular candidate only, so those offered before it are
                 // accepted and the build can already have filters to take down.
                 if (name == u"Audio Renderer") throw Exception("handler failed");
                 return true;
             });
         }},
        {"created", [](TFilterGraph& g) {
             g.SetOnCreatedFilter([](IBaseFilter*, const CLSID& clsid) -> bool {
                 // The creation callback is given no name, so the class id picks out the renderer
                 // here.
                 if (clsid == CLSID_AudioRenderer) throw Exception("handler failed");
                 return true;
             });
         }},
        {"unable to render", [](TFilterGraph& g) {
             // The callback runs only for a pin that cannot be rendered, so the audio decoder is
             // refused to bring that situation about.
             g.SetOnSelectedFilter(
                 [](IMoniker*, const std::u16string& name, const CLSID&) { return name != u"Audio Decoder"; });
             g.SetOnUnableToRender([](IPin*) -> bool { throw Exception("handler failed"); });
         }},
    };
    graph->SetActive(true);
    for (const RaisingCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm(*graph);
        try {
            graph->RenderFile(Fixture("av.mp4"));
            // Returning normally is the failure here, whatever the code. It is recorded without
            // leaving the test, so the checks below still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "handler failed");
        }
        EXPECT_TRUE(FilterClasses().empty()) << "the partly built graph is taken down";
        EXPECT_TRUE(reported.empty()) << "raised to the caller, not reported as well";

        graph->SetOnSelectedFilter({});
        graph->SetOnCreatedFilter({});
        graph->SetOnUnableToRender({});
        // Rendering the whole file on the same component shows that no pending exception or abort
        // state survives from the failed build.
        EXPECT_EQ(graph->RenderFile(Fixture("av.mp4")), S_OK) << "the next build is not affected";
        // The next case expects an empty graph after its failed build, so the filters of this
        // successful one have to go first.
        graph->ClearGraph();
    }
}

// A build the application starts on the graph's own interfaces has no RenderFile
// of the component to raise from: the handler's exception goes to the
// application's handler and the graph's build fails.
TEST_F(BuildCallbacks, ARaisingHandlerInABuildStartedOnTheGraphIsReportedToTheApplication) {
    // Raises for every candidate it is offered, yet the test expects a single report: the build
    // has to stop at the first one.
    graph->SetOnSelectedFilter([](IMoniker*, const std::u16string&, const CLSID&) -> bool {
        throw Exception("handler failed");
    });
    graph->SetActive(true);
    ComPtr<IGraphBuilder> builder = GraphAs<IGraphBuilder>();
    ASSERT_TRUE(builder);
    const std::u16string file = Fixture("audio.wav");
    // E_ABORT sets an abandoned build apart from the E_FAIL that a mere refusal gives.
    EXPECT_EQ(builder->RenderFile(file.c_str(), nullptr), E_ABORT);
    EXPECT_EQ(reported, (Lines{"handler failed"}));
    EXPECT_TRUE(FilterClasses().empty());
}

}  // namespace
}  // namespace vantaro::test
