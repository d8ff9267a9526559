// TFilterGraph without media: activation and deactivation in their orders, mode
// changes, attaching and detaching components, a component that raises, the
// inactive component, interface forwarding, registration and the build log.
#include "TestComponents.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// The tests drive a graph without media and compare the whole sequence of calls it makes. The
// recorders and their probe filters append to one log, so the order across several components can
// be checked as a single list.
class GraphLifecycle : public ::testing::Test {
protected:
    Log log = std::make_shared<Lines>();
    // Components outlive the graph, as the protocol asks.
    std::vector<std::unique_ptr<Recorder>> components;
    // Declared last and so destroyed first, while log and components are still there.
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);

    // The fixture owns the recorder and the caller gets a plain pointer. It stays valid when the
    // vector grows, because only the unique_ptrs move. With no MakeFilter set, the recorder has no
    // filter to offer.
    Recorder* Listener(const std::string& name) {
        components.push_back(std::make_unique<Recorder>(name, log));
        return components.back().get();
    }
    // A component contributing a fresh probe filter on every foAdding.
    Recorder* Contributor(const std::string& name) {
        Recorder* r = Listener(name);
        // name is captured by copy because the lambda runs at activation or insertion, long after
        // this call has returned.
        r->MakeFilter = [this, name] { return ComPtr<IBaseFilter>(MakeFilter<ProbeFilter>(name + "Filter", log)); };
        return r;
    }
    // Empties the shared vector in place, so the recorders keep writing to the same one and the
    // next Take returns only what happened since this one.
    Lines Take() { return std::exchange(*log, {}); }
    int FilterCount() {
        ComPtr<IFilterGraph> g;
        graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
        // -1 marks a graph that gives out no IFilterGraph, as opposed to 0 for one that is there
        // but holds no filters.
        return g ? TFilterList(g.Get()).Count() : -1;
    }
};

TEST_F(GraphLifecycle, ActivationAddsFiltersBeforeListenersHearAndDeactivationTheReverse) {
    auto a = Contributor("A");
    Recorder* b = Listener("B");
    graph->InsertFilter(a);
    graph->InsertEventNotifier(a);
    graph->InsertEventNotifier(b);
    graph->SetOnActivate([this](TObject*) { log->push_back("OnActivate"); });
    EXPECT_TRUE(Take().empty()) << "attaching to an inactive graph sends nothing";

    graph->SetActive(true);
    // For each filter the order is foAdding, where the recorder makes it, then name and filter are
    // asked for, then foAdded. OnActivate follows, and the listeners hear ceActive=1 last, in the
    // order they were attached.
    EXPECT_EQ(Take(), (Lines{"A:foAdding", "A:GetName", "A:GetFilter", "A:foAdded", "OnActivate", "A:ceActive=1",
                             "B:ceActive=1"}));
    ComPtr<IFilterGraph> g;
    ASSERT_EQ(graph->QueryInterface(IFilterGraph::iid, g.PutVoid()), S_OK);
    ComPtr<IBaseFilter> found;
    // The graph knows the filter by what GetName answered, "A". The probe's own label, "AFilter",
    // only prefixes the lines it logs.
    EXPECT_EQ(g->FindFilterByName(u"A", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), a->Filter.Get());

    graph->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "activating an active graph does nothing";

    graph->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"A:ceActive=0", "B:ceActive=0", "A:foRemoving", "A:GetFilter", "A:foRemoved"}));
    // g still holds the graph object after deactivation, so this shows the filter was really taken
    // out of it and not merely forgotten by the component.
    EXPECT_EQ(g->FindFilterByName(u"A", found.Put()), VFW_E_NOT_FOUND);
    graph->SetActive(false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GraphLifecycle, ModeChangeRebuildsAnActiveGraphOnly) {
    auto a = Contributor("A");
    graph->InsertFilter(a);
    graph->InsertEventNotifier(a);
    // While inactive the mode is only stored; it decides what the next activation builds.
    graph->SetGraphMode(gmCapture);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(graph->Mode(), gmCapture);

    graph->SetActive(true);
    ComPtr<ICaptureGraphBuilder2> builder;
    EXPECT_EQ(graph->QueryInterface(ICaptureGraphBuilder2::iid, builder.PutVoid()), S_OK);
    ComPtr<IMediaControl> control;
    EXPECT_EQ(graph->QueryInterface(IMediaControl::iid, control.PutVoid()), S_OK) << "the graph answers after the builder";
    // Drops the lines of the activation above, so the next check sees the mode change alone.
    Take();

    graph->SetGraphMode(gmNormal);
    // The change is a full deactivation followed by a full activation: the old filter goes and the
    // recorder makes a new one on foAdding. Interfaces taken from the graph before a mode change
    // therefore have to be asked for again.
    EXPECT_EQ(Take(), (Lines{"A:ceActive=0", "A:foRemoving", "A:GetFilter", "A:foRemoved", "A:foAdding", "A:GetName",
                             "A:GetFilter", "A:foAdded", "A:ceActive=1"}));
    // The capture builder comes with gmCapture and is no longer given out once the mode has
    // changed.
    EXPECT_EQ(graph->QueryInterface(ICaptureGraphBuilder2::iid, builder.PutVoid()), E_NOINTERFACE);
}

TEST_F(GraphLifecycle, AttachingAndDetachingWhileActive) {
    graph->SetActive(true);
    auto a = Contributor("A");
    graph->InsertFilter(a);
    EXPECT_EQ(Take(), (Lines{"A:foAdding", "A:GetName", "A:GetFilter", "A:foAdded"}));
    graph->InsertEventNotifier(a);
    EXPECT_TRUE(Take().empty()) << "a listener joining an active graph hears no ceActive";
    EXPECT_EQ(FilterCount(), 1);

    // Attached twice: served twice per step.
    graph->InsertEventNotifier(a);
    graph->Stop();
    EXPECT_EQ(Take(), (Lines{"A:ceStop", "A:ceStop"}));

    // A component never attached is still told, and its filter asked to go.
    graph->RemoveFilter(Listener("S"));
    // GetFilter returns null here, since a plain Listener makes no filter; the graph has to cope
    // with that and still send foRemoved.
    EXPECT_EQ(Take(), (Lines{"S:foRemoving", "S:GetFilter", "S:foRemoved"}));

    graph->RemoveFilter(a);
    EXPECT_EQ(Take(), (Lines{"A:foRemoving", "A:GetFilter", "A:foRemoved"}));
    EXPECT_EQ(FilterCount(), 0);
    // Each call takes out one entry, so the two registrations need two removals.
    graph->RemoveEventNotifier(a);
    graph->RemoveEventNotifier(a);
    graph->RemoveEventNotifier(a);  // not in the list any more: nothing
    graph->Stop();
    EXPECT_TRUE(Take().empty());

    // Detached while inactive: nothing is sent, and activation no longer adds it.
    graph->InsertFilter(a);
    graph->SetActive(false);
    graph->RemoveFilter(a);
    // Discards what the insertion and deactivation above logged; the check is on the activation
    // that follows.
    Take();
    graph->SetActive(true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GraphLifecycle, AComponentThatRaisesStopsTheOperationThere) {
    auto a = Contributor("A");
    auto b = Contributor("B");
    // The recorder logs before it throws, which is why "A:foAdded" is still the last line in the
    // list below.
    a->RaiseOn = "foAdded";
    graph->InsertFilter(a);
    graph->InsertFilter(b);
    graph->InsertEventNotifier(b);
    EXPECT_THROW(graph->SetActive(true), Exception);
    EXPECT_EQ(Take(), (Lines{"A:foAdding", "A:GetName", "A:GetFilter", "A:foAdded"}))
        << "later components and the remaining activation steps are skipped";
    // The graph counts as active although activation broke off halfway, so SetActive(false) still
    // does its work and is the way to recover.
    EXPECT_TRUE(graph->Active());
    a->RaiseOn.clear();
    graph->SetActive(false);
    // Only B was attached as a listener, so its ceActive=0 comes ahead of the removal of the
    // filters.
    EXPECT_EQ(Take().front(), "B:ceActive=0");
}

TEST_F(GraphLifecycle, InactiveComponentForwardsNothing) {
    graph->InsertEventNotifier(Listener("A"));
    EXPECT_FALSE(graph->Play());
    EXPECT_FALSE(graph->Pause());
    EXPECT_FALSE(graph->Stop());
    EXPECT_EQ(graph->GetState(), gsUninitialized);
    // S_FALSE is a success code: a caller testing with SUCCEEDED would take this for a rendered
    // file and must compare with S_OK.
    EXPECT_EQ(graph->RenderFile(u"/nonexistent.mp4"), S_FALSE);
    EXPECT_EQ(graph->RenderFileEx(u"/nonexistent.mp4"), S_FALSE);
    graph->ClearGraph();
    // Without a graph the request is dropped; nothing is remembered for a later activation to
    // check here, and the listener hears nothing.
    graph->SetState(gsPlaying);
    EXPECT_EQ(graph->GetDuration(), 0);
    EXPECT_TRUE(graph->GetSeekCaps().Empty());
    EXPECT_TRUE(Take().empty());

    ComPtr<IMediaControl> control;
    EXPECT_EQ(graph->QueryInterface(IMediaControl::iid, control.PutVoid()), E_NOINTERFACE);
    ComPtr<IAMGraphBuilderCallback> callback;
    // The component itself answers this interface, so it is available without a graph, unlike
    // IMediaControl above.
    EXPECT_EQ(graph->QueryInterface(IAMGraphBuilderCallback::iid, callback.PutVoid()), S_OK);
    // A count of -1 means references are not counted: holding an interface does not keep the
    // component alive, only its owner does.
    EXPECT_EQ(callback->AddRef(), static_cast<ULONG>(-1));
    EXPECT_EQ(callback->Release(), static_cast<ULONG>(-1));
    EXPECT_EQ(callback->SelectedFilter(nullptr), S_OK);
    EXPECT_EQ(callback->CreatedFilter(nullptr), S_OK);
}

TEST_F(GraphLifecycle, ServiceAnswersOnlyTheComponentsOwnId) {
    void* out = nullptr;
    // Both the service and the interface must be the component's id, and the result is then the
    // object's own address, not an interface pointer.
    EXPECT_EQ(graph->QueryService(SID_FilterGraphComponent, SID_FilterGraphComponent, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(graph.get()));
    EXPECT_EQ(graph->QueryService(SID_FilterGraphComponent, IUnknown::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(graph->QueryService(IUnknown::iid, SID_FilterGraphComponent, &out), E_NOINTERFACE);
    // out held the component after the first call, so null here shows that a refusal clears it.
    EXPECT_EQ(out, nullptr);
}

TEST_F(GraphLifecycle, ADvdGraphWithoutABuilderIsActiveWithNothingToForwardTo) {
    // Makes creating the DVD builder fail as it would on a system where the class is not
    // registered.
    ClassOverride noBuilder(CLSID_DvdGraphBuilder, [](REFIID, void** ppv) {
        *ppv = nullptr;
        return REGDB_E_CLASSNOTREG;
    });
    graph->SetGraphMode(gmDVD);
    graph->SetActive(true);
    // The missing builder does not make activation raise, so Active() being true is no proof that
    // there is a graph to forward to.
    EXPECT_TRUE(graph->Active());
    EXPECT_FALSE(graph->Play());
    EXPECT_EQ(graph->RenderFile(u"x"), S_FALSE);
    graph->SetActive(false);
}

TEST_F(GraphLifecycle, GraphEditRegistersOnlyWhileActive) {
    // Set while inactive, the flag is only stored; the id appears with activation.
    graph->SetGraphEdit(true);
    EXPECT_EQ(graph->GraphEditID(), 0u);
    graph->SetActive(true);
    DWORD id = graph->GraphEditID();
    EXPECT_NE(id, 0u);
    graph->SetGraphEdit(true);
    EXPECT_EQ(graph->GraphEditID(), id) << "registered once";
    graph->SetActive(false);
    EXPECT_EQ(graph->GraphEditID(), 0u);
    // Deactivation resets the id but leaves the setting on.
    EXPECT_TRUE(graph->GraphEdit());
}

TEST_F(GraphLifecycle, LogFileIsCreatedOnActivationAndABadPathKeepsTheOldName) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("fg_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "build.log").string();
    {
        // The block closes the stream, so all 10 bytes of "stale text" are in the file before its
        // size is read.
        std::ofstream old(path);
        old << "stale text";
    }
    graph->SetLogFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), 10u) << "an inactive component only stores the name";
    graph->SetActive(true);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.find("stale"), std::string::npos) << "the log is created anew";

    // The directory "missing" is never created, so the log cannot be opened there and the setter
    // keeps the previous path.
    graph->SetLogFile((dir / "missing" / "x.log").string());
    EXPECT_EQ(graph->LogFile(), path);
    graph->SetLogFile("");
    EXPECT_EQ(graph->LogFile(), "");
    graph->SetActive(false);
    std::filesystem::remove_all(dir);
}

// The graph may outlive the component (a form still holds its seeking interface);
// it must not call back into the component once that is gone.
TEST_F(GraphLifecycle, AGraphOutlivingTheComponentNoLongerReachesIt) {
    graph->SetActive(true);
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(graph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()), S_OK);
    ComPtr<IObjectWithSite> site;
    // Asks the same graph object for its site, the link through which it can reach back to its
    // host.
    ASSERT_EQ(seeking.As(&site), S_OK);
    ComPtr<IUnknown> current;
    EXPECT_EQ(site->GetSite(IUnknown::iid, current.PutVoid()), S_OK);
    // Lets go of the site before the component is deleted. The component is not kept alive by
    // references, so a pointer still held here would be released on a dead object.
    current = nullptr;
    graph.reset();
    // E_FAIL is what GetSite answers when no site is set, so the destructor has cut the link.
    EXPECT_EQ(site->GetSite(IUnknown::iid, current.PutVoid()), E_FAIL);
}

}  // namespace
}  // namespace vantaro::test
