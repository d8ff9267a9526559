// TFilter: its filter chosen by class id, friendly name or moniker and reached through
// the component's QueryInterface; added to and removed from the graph in attach order
// with the other components, kept across activations, put in place of another while
// active, taken out when the component goes; failures raised with their codes.
#include "TestComponents.h"

#include "platform/com/ClassMoniker.h"
#include "platform/com/ClassRegistry.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/FormResources.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// The same id is spelled out again as text in the class id case and in the resource below, so all
// three have to be changed together.
constexpr CLSID kJoinProbeClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000F11E}");

// Writes "Probe:joined" / "Probe:left" when it enters and leaves a graph.
class JoinProbe : public FilterBase {
public:
    explicit JoinProbe(Log log) : FilterBase(kJoinProbeClass), log_(std::move(log)) {}
    HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override {
        // A filter is told that it is leaving by a null graph pointer. The line is written before
        // the base class acts, so it marks the moment of the call, not its success.
        log_->push_back(pGraph ? "Probe:joined" : "Probe:left");
        return FilterBase::JoinFilterGraph(pGraph, pName);
    }
    // Refuses every media type, so the probe can never be connected; these tests are only about
    // being in a graph or not.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_FAIL; }

private:
    Log log_;
};

class FilterComponent : public ::testing::Test {
protected:
    Log log = std::make_shared<Lines>();
    // Registered in the filter category so that a search by friendly name finds it, with a merit
    // that keeps automatic rendering from choosing it. Each creation makes a new probe, and all of
    // them write to the fixture's log.
    ClassOverride probeClass{RegisteredClass{
        kJoinProbeClass, kFilterCategory, u"Join Probe", MERIT_DO_NOT_USE, [this](REFIID riid, void** ppv) {
            return MakeFilter<JoinProbe>(log)->QueryInterface(riid, ppv);
        }}};
    // Two recording components attached before and after the one under test, so that its place in
    // the order shows in the shared log.
    Recorder before{"A", log}, after{"B", log};
    TFilter component{nullptr};
    // Being declared last, it is destroyed while the component, both recorders and the log still
    // exist.
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);  // goes first

    void SetUp() override {
        // The component's name is also the filter's name in the graph, which is what InGraph(u"F")
        // looks for.
        component.SetName("F");
        for (Recorder* r : {&before, &after})
            r->MakeFilter = [this] { return ComPtr<IBaseFilter>(MakeFilter<ProbeFilter>("P", log)); };
    }
    // Empties the log as it returns it, so each expectation covers only what happened since the
    // previous call.
    Lines Take() { return std::exchange(*log, {}); }
    ComPtr<IBaseFilter> InGraph(const char16_t* name) {
        ComPtr<IFilterGraph> g;
        ComPtr<IBaseFilter> found;
        // Having no graph and finding no such filter both give an empty pointer, so this can be
        // asked at any time.
        if (graph->QueryInterface(IFilterGraph::iid, g.PutVoid()) == S_OK) g->FindFilterByName(name, found.Put());
        return found;
    }
};

TEST_F(FilterComponent, EachWayOfChoosingGivesTheFilterThroughQueryInterface) {
    struct Case {
        const char* way;
        std::function<void(TFilter&)> choose;
    };
    const Case cases[] = {
        {"class id", [](TFilter& f) { f.SetClassId(kJoinProbeClass); }},
        {"class id text", [](TFilter& f) { f.SetClassIdText("{5C0A7E11-0000-4000-8000-00000000F11E}"); }},
        {"friendly name", [](TFilter& f) { f.SetFriendlyName("Join Probe"); }},
        {"moniker", [](TFilter& f) {
             // An ASSERT inside this lambda returns from the lambda only; the check of BaseFilter
             // below is what stops the test.
             ComPtr<IMoniker> moniker;
             ASSERT_EQ(CreateClassMoniker(kJoinProbeClass, moniker.Put()), S_OK);
             f.SetMoniker(moniker.Get());
             EXPECT_EQ(f.Moniker(), moniker.Get());
         }},
    };
    for (const Case& c : cases) {
        TFilter filter(nullptr);
        c.choose(filter);
        // Has to be an ASSERT, because the checks after it compare against the filter that is
        // held.
        ASSERT_TRUE(filter.BaseFilter()) << c.way;
        EXPECT_EQ(filter.ClassId(), kJoinProbeClass) << c.way;
        EXPECT_EQ(filter.FriendlyName(), "Join Probe") << c.way;
        ComPtr<IBaseFilter> base;
        ComPtr<IMediaFilter> media;
        // IFilter is answered by the component itself, whereas IBaseFilter and IMediaFilter are
        // passed through to the chosen filter.
        ComPtr<IFilter> own;
        EXPECT_EQ(filter.QueryInterface(IBaseFilter::iid, base.PutVoid()), S_OK) << c.way;
        EXPECT_EQ(base.Get(), filter.BaseFilter().Get()) << c.way;
        EXPECT_EQ(filter.QueryInterface(IMediaFilter::iid, media.PutVoid()), S_OK) << c.way;
        EXPECT_EQ(filter.QueryInterface(IFilter::iid, own.PutVoid()), S_OK) << c.way;
        EXPECT_EQ(own.Get(), static_cast<IFilter*>(&filter)) << c.way;
        EXPECT_EQ(filter.QueryInterface(IVideoWindow::iid, base.PutVoid()), E_NOINTERFACE) << c.way;
    }
    TFilter none(nullptr);
    ComPtr<IBaseFilter> base;
    EXPECT_EQ(none.QueryInterface(IBaseFilter::iid, base.PutVoid()), E_NOINTERFACE) << "nothing chosen";
}

TEST_F(FilterComponent, AFilterThatCannotBeMadeRaisesAndKeepsTheOneHeld) {
    struct Case {
        const char* what;
        std::function<void(TFilter&)> choose;
        HRESULT code;
    };
    // Each case fails at a different step: the class is not registered, the text does not parse,
    // no filter has the name, or the object is created but has no IBaseFilter.
    const Case cases[] = {
        {"unknown class", [](TFilter& f) { f.SetClassId(MakeGuid("{00000000-0000-0000-0000-0000000000AB}")); },
         REGDB_E_CLASSNOTREG},
        {"malformed class id", [](TFilter& f) { f.SetClassIdText("not a class id"); }, CO_E_CLASSSTRING},
        {"unknown friendly name", [](TFilter& f) { f.SetFriendlyName("No Such Filter"); }, VFW_E_NOT_FOUND},
        {"a class that is no filter", [](TFilter& f) { f.SetClassId(CLSID_SystemClock); }, E_NOINTERFACE},
    };
    component.SetClassId(kJoinProbeClass);
    // Holding a reference keeps the first filter alive, so a replacement could not turn up at the
    // same address and pass the comparison below.
    ComPtr<IBaseFilter> held = component.BaseFilter();
    for (const Case& c : cases) {
        try {
            c.choose(component);
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const EDirectShowException& e) {
            EXPECT_EQ(e.ErrorCode, c.code) << c.what;
        }
        EXPECT_EQ(component.BaseFilter().Get(), held.Get()) << c.what;
        EXPECT_EQ(component.ClassId(), kJoinProbeClass) << c.what;
    }
}

TEST_F(FilterComponent, AddedAndRemovedInAttachOrderAndKeptAcrossActivations) {
    component.SetClassId(kJoinProbeClass);
    ComPtr<IBaseFilter> held = component.BaseFilter();
    // Drops anything logged while the filter was chosen, so the next check sees only the effect of
    // attaching.
    Take();
    graph->InsertFilter(&before);
    component.SetFilterGraph(graph.get());
    graph->InsertFilter(&after);
    EXPECT_TRUE(Take().empty()) << "attaching to an inactive graph adds nothing";

    // The second round shows that deactivating did not use the filter up: the same object joins
    // again, in the same place.
    for (int round = 0; round < 2; ++round) {
        graph->SetActive(true);
        // The component is no Recorder, so its only trace is the probe's own line, which has to
        // fall between the last entry of A and the first of B.
        EXPECT_EQ(Take(), (Lines{"A:foAdding", "A:GetName", "A:GetFilter", "A:foAdded", "Probe:joined", "B:foAdding",
                                 "B:GetName", "B:GetFilter", "B:foAdded"}))
            << "round " << round;
        EXPECT_EQ(InGraph(u"F").Get(), held.Get()) << "the same filter, under the component's name";
        graph->ClearGraph();
        EXPECT_EQ(InGraph(u"F").Get(), held.Get()) << "clearing the graph leaves it in";
        // What the recorders log on ClearGraph is not under test here and would otherwise mix with
        // the removal entries.
        Take();
        graph->SetActive(false);
        EXPECT_EQ(Take(), (Lines{"A:foRemoving", "A:GetFilter", "A:foRemoved", "Probe:left", "B:foRemoving",
                                 "B:GetFilter", "B:foRemoved"}))
            << "round " << round;
    }
    EXPECT_EQ(component.BaseFilter().Get(), held.Get());
    graph->RemoveFilter(&before);
    graph->RemoveFilter(&after);
}

TEST_F(FilterComponent, WhileActiveTheFilterIsAddedReplacedAndTakenOutAtOnce) {
    graph->SetActive(true);
    {
        // A local component instead of the fixture's, so that its destruction while the graph is
        // active happens inside the test.
        TFilter filter(nullptr);
        filter.SetName("F");
        // This filter writes nothing to the log, so the entries that follow can only come from the
        // probe.
        filter.SetFriendlyName("Null Renderer");
        ComPtr<IBaseFilter> first = filter.BaseFilter();
        filter.SetFilterGraph(graph.get());
        EXPECT_EQ(InGraph(u"F").Get(), first.Get()) << "attached to an active graph";

        filter.SetClassId(kJoinProbeClass);
        EXPECT_EQ(Take(), Lines{"Probe:joined"});
        EXPECT_EQ(InGraph(u"F").Get(), filter.BaseFilter().Get()) << "the new one in place of the old";
        ComPtr<IFilterGraph> g;
        graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
        // A count of one proves that the old filter left. Looking up the name alone would not show
        // a second filter still sitting in the graph.
        EXPECT_EQ(TFilterList(g.Get()).Count(), 1);

        filter.SetClassIdText("");
        EXPECT_EQ(Take(), Lines{"Probe:left"}) << "choosing none takes it out";
        EXPECT_FALSE(InGraph(u"F"));
        // Chosen again so that the end of the block has a filter to take out.
        filter.SetClassId(kJoinProbeClass);
        EXPECT_EQ(Take(), Lines{"Probe:joined"});
    }
    EXPECT_EQ(Take(), Lines{"Probe:left"}) << "the component went";
    EXPECT_FALSE(InGraph(u"F"));
}

// Adds nothing to TComponent; it exists so that the resource's root object has a class of its own
// to name.
class TFilterForm : public TComponent {
public:
    using TComponent::TComponent;
};

TEST_F(FilterComponent, PublishedPropertiesReadFromAResource) {
    // Registered before the read, under the same name that the resource text gives for its root.
    TRegisterClass<TFilterForm>("TFilterForm", "TComponent");
    TFilterForm root(nullptr);
    // Probe takes its filter by name and is attached to Graph. Clock, a TFilter despite its name,
    // takes the same class by id and is attached to no graph.
    ReadComponentResourceText(root, "TFilterForm", R"(object FilterForm: TFilterForm
  object Graph: TFilterGraph
  end
  object Probe: TFilter
    FriendlyName = 'Join Probe'
    FilterGraph = Graph
  end
  object Clock: TFilter
    ClassId = '{5C0A7E11-0000-4000-8000-00000000F11E}'
  end
end
)",
                              "filter form");
    auto* probe = dynamic_cast<TFilter*>(root.FindComponent("Probe"));
    auto* clock = dynamic_cast<TFilter*>(root.FindComponent("Clock"));
    auto* resourceGraph = dynamic_cast<TFilterGraph*>(root.FindComponent("Graph"));
    ASSERT_TRUE(probe && clock && resourceGraph);
    EXPECT_EQ(probe->FilterGraph(), resourceGraph);
    EXPECT_EQ(probe->ClassId(), kJoinProbeClass);
    EXPECT_EQ(clock->FriendlyName(), "Join Probe");
    // Reading the resource may already have created filters, so the log is emptied before the
    // activation that is being checked.
    Take();
    resourceGraph->SetActive(true);
    // Exactly one entry: Probe joins with the graph, while Clock holds a filter of the same class
    // but has no graph to join.
    EXPECT_EQ(Take(), Lines{"Probe:joined"});
}

}  // namespace
}  // namespace vantaro::test
