// Ownership, names and removal notifications of components.
#include "platform/vcl/Component.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro {
namespace {

// Records every removal it hears of, and forgets a watched component when it goes.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    // Must run here, while the object is still a TWatcher: once this body ends, virtual calls no
    // longer reach the override below and Log is gone. The "W heard W" entry in the first test
    // depends on it.
    ~TWatcher() override { BeginDestruction(); }
    TComponent* Watched = nullptr;
    std::vector<std::string>* Log = nullptr;

protected:
    // A null Log turns off only the recording; Watched is cleared either way. Operations other
    // than opRemove go straight to the base class.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove) {
            if (Log) Log->push_back(Name() + " heard " + AComponent->Name());
            if (AComponent == Watched) Watched = nullptr;
        }
        TComponent::Notification(AComponent, Operation);
    }
};

// Counts its destructions through a shared counter.
class TCounted : public TComponent {
public:
    // Keeps a reference, so the counter must outlive the component and whatever owns it.
    TCounted(TComponent* AOwner, int& destroyed) : TComponent(AOwner), FDestroyed(destroyed) {}
    ~TCounted() override { ++FDestroyed; }

private:
    int& FDestroyed;
};

TEST(Component, OwnerFreesWhatItOwnsLastFirst) {
    int destroyed = 0;
    std::vector<std::string> log;
    auto* owner = new TWatcher(nullptr);
    owner->SetName("Owner");
    auto* a = new TCounted(owner, destroyed);
    a->SetName("A");
    auto* nested = new TCounted(a, destroyed);  // owned by A, freed with it
    (void)nested;
    auto* w = new TWatcher(owner);
    w->SetName("W");
    w->Log = &log;
    // Only direct children count: nested belongs to A, so the owner holds A at index 0 and W at
    // index 1, and index 2 throws.
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(w->ComponentIndex(), 1);
    EXPECT_THROW(owner->Components(2), Exception);
    delete owner;
    // A and the component nested in it; the watchers do not count themselves.
    EXPECT_EQ(destroyed, 2);
    // W was freed first (last created): it heard its own removal, never A's.
    EXPECT_EQ(log, std::vector<std::string>{"W heard W"});
}

TEST(Component, RemovalIsAnnouncedToOwnerAndSiblings) {
    // Declared before owner so that it is destroyed after it: Window is freed along with owner and
    // still writes to the log then.
    std::vector<std::string> log;
    TWatcher owner(nullptr);
    owner.SetName("Owner");
    owner.Log = &log;
    auto* graph = new TComponent(&owner);
    graph->SetName("Graph");
    auto* window = new TWatcher(&owner);
    window->SetName("Window");
    window->Log = &log;
    window->Watched = graph;

    delete graph;
    EXPECT_EQ(window->Watched, nullptr);
    // The owner hears first, then the sibling, and Graph's name can still be read at that point.
    EXPECT_EQ(log, (std::vector<std::string>{"Owner heard Graph", "Window heard Graph"}));
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.FindComponent("Graph"), nullptr);
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
    TComponent formA(nullptr), formB(nullptr);
    auto* graph = new TComponent(&formA);
    auto* window = new TWatcher(&formB);
    window->Watched = graph;
    // The two have different owners, so without this request window would not hear of graph's
    // removal and Watched would dangle.
    graph->FreeNotification(window);
    delete graph;
    EXPECT_EQ(window->Watched, nullptr);

    // After RemoveFreeNotification nothing is sent, and neither side keeps a link.
    auto* graph2 = new TComponent(&formA);
    graph2->SetName("G2");
    std::vector<std::string> log;
    // Attached only now, so the first graph's removal is not in the log and an empty log speaks
    // for G2 alone.
    window->Log = &log;
    graph2->FreeNotification(window);
    graph2->RemoveFreeNotification(window);
    delete graph2;
    EXPECT_TRUE(log.empty());
    // Freed by hand while log still exists. Left to formB, which is destroyed after log, window
    // would record its own removal in a dead vector.
    delete window;  // must not touch the freed graphs
}

TEST(Component, SubscriberFreedFirstLeavesNoDanglingLink) {
    TComponent formA(nullptr), formB(nullptr);
    auto* graph = new TComponent(&formA);
    auto* window = new TWatcher(&formB);
    graph->FreeNotification(window);
    // Its destruction has to take it off graph's list of subscribers too, not just off its owner.
    delete window;
    delete graph;  // would reach the freed window if the link had stayed
    SUCCEED();
}

TEST(Component, DestroyingIsSetWhileOwnedComponentsGo) {
    struct TProbe : TComponent {
        TProbe(TComponent* AOwner, bool& ownerDestroying, bool& selfDestroying)
            : TComponent(AOwner), FOwnerAtStart(AOwner), FOwnerFlag(ownerDestroying), FSelfFlag(selfDestroying) {}
        ~TProbe() override {
            // Results go to the test's own variables because the probe no longer exists when they
            // are checked. The owner is read through a saved pointer, so this does not depend on
            // what Owner() returns during destruction.
            FOwnerFlag = FOwnerAtStart->ComponentState().Contains(csDestroying);
            // Nothing in this class sets the flag, so it reads true only if the flag was set
            // before this destructor body began.
            FSelfFlag = ComponentState().Contains(csDestroying);
        }
        TComponent* FOwnerAtStart;
        bool& FOwnerFlag;
        bool& FSelfFlag;
    };
    bool ownerDestroying = false, selfDestroying = false;
    auto* owner = new TComponent(nullptr);
    new TProbe(owner, ownerDestroying, selfDestroying);
    EXPECT_FALSE(owner->ComponentState().Contains(csDestroying));
    delete owner;
    EXPECT_TRUE(ownerDestroying);
    EXPECT_TRUE(selfDestroying);
}

TEST(Component, NamesAreValidatedAndFoundIgnoringCase) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Panel1");
    auto* b = new TComponent(&owner);
    EXPECT_EQ(owner.FindComponent("PANEL1"), a);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // A leading digit, a space, a hyphen and a non-ASCII letter are each refused. A leading
    // underscore and later digits are accepted, as "_Other2" below shows.
    for (const char* bad : {"1abc", "a b", "a-b", "Ä"}) EXPECT_THROW(b->SetName(bad), Exception) << bad;
    try {
        // Clashes with "Panel1" because case is ignored. The message quotes the spelling that was
        // asked for, not the one in use.
        b->SetName("panel1");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A component named panel1 already exists");
    }
    b->SetName("_Other2");
    EXPECT_EQ(b->Name(), "_Other2");
    // The duplicate check must leave out the component being named, or this would clash with
    // itself.
    a->SetName("Panel1");  // its own name again is fine
}

TEST(Component, InsertComponentMovesBetweenOwners) {
    std::vector<std::string> log;
    TWatcher first(nullptr), second(nullptr);
    first.SetName("First");
    first.Log = &log;
    auto* c = new TComponent(&first);
    c->SetName("C");
    // No removal from first is needed beforehand. The old owner gets opRemove although c lives on,
    // so that notification means leaving the owner, not necessarily destruction.
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"First heard C"});
}

}  // namespace
}  // namespace vantaro
