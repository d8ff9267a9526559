/*
 * Checks the list wrappers over graph enumeration with fake COM objects, so no real media filter
 * takes part. A fixture puts three filters into a fake graph, and the tests wrap that graph or one
 * of its filters in a list and compare order, indexes, edits and connection state. The lists copy
 * what they enumerate, so the tests change the graph or the links first and then watch when a list
 * notices. The last test needs no graph and covers the order of steps in FreeAndNil.
 */
#include "FakeGraph.h"

#include "media/DSUtil.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

using test::FakeFilter;
using test::FakeGraph;

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = MakeCom<FakeFilter>(u"Source", 0, 2);
        decoder = MakeCom<FakeFilter>(u"Decoder", 1, 1);
        renderer = MakeCom<FakeFilter>(u"Renderer", 1, 0);
        for (auto* f : {source.Get(), decoder.Get(), renderer.Get()}) graph->AddFilter(f, nullptr);
    }
    // Link joins two pins by two separate calls, so both ends are disconnected here, filter by
    // filter, before the graph lets go of the filters.
    void TearDown() override {
        for (auto* f : {source.Get(), decoder.Get(), renderer.Get()}) {
            TPinList pins(f);
            for (int i = 0; i < pins.Count(); ++i) pins[i]->Disconnect();
        }
        graph->Clear();
    }
    // Each fake pin records just its own peer, so a link must be set from both sides.
    void Link(test::FakePin* out, test::FakePin* in) {
        out->Link(in);
        in->Link(out);
    }

    ComPtr<FakeGraph> graph = MakeCom<FakeGraph>();
    ComPtr<FakeFilter> source, decoder, renderer;
};

TEST_F(ListsTest, FilterListIsASnapshotInEnumerationOrder) {
    TFilterList list(graph.Get());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], source.Get());
    EXPECT_EQ(list.First(), source.Get());
    EXPECT_EQ(list.Last(), renderer.Get());
    EXPECT_EQ(list.IndexOf(decoder.Get()), 1);
    EXPECT_EQ(list.Graph(), graph.Get());

    // Later changes of the graph are not seen.
    auto extra = MakeCom<FakeFilter>(u"Extra", 0, 0);
    graph->AddFilter(extra.Get(), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(extra.Get()), -1);

    // Update enumerates again and appends; Assign starts over.
    list.Update();
    // The three old entries stay and the four filters now in the graph follow: 3 + 4 = 7.
    EXPECT_EQ(list.Count(), 7);
    list.Assign(graph.Get());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Last(), extra.Get());
    graph->RemoveFilter(extra.Get());
}

TEST_F(ListsTest, FilterListEditing) {
    TFilterList list(graph.Get());
    EXPECT_EQ(list.Remove(decoder.Get()), 1);
    EXPECT_EQ(list.Remove(decoder.Get()), -1);  // absent: nothing happens
    EXPECT_EQ(list.Count(), 2);
    list.Insert(0, decoder.Get());
    EXPECT_EQ(list.First(), decoder.Get());
    // The list is now decoder, source, renderer; Add returns the index of the new last entry, and
    // duplicates are accepted.
    EXPECT_EQ(list.Add(decoder.Get()), 3);
    EXPECT_EQ(list.Remove(decoder.Get()), 0);  // the first entry goes
    // Source and renderer moved down to 0 and 1, which leaves the second decoder entry at 2.
    EXPECT_EQ(list.IndexOf(decoder.Get()), 2);
    EXPECT_THROW(list.Item(9), std::out_of_range);

    TFilterList empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
}

TEST_F(ListsTest, FilterInfoNamesTheFilterAndItsGraph) {
    TFilterList list(graph.Get());
    TFilterInfo info = list.FilterInfo(1);
    EXPECT_EQ(info.Name, u"Decoder");
    EXPECT_EQ(info.Graph.Get(), static_cast<IFilterGraph*>(graph.Get()));
}

TEST_F(ListsTest, PinListEnumeratesAndReportsConnections) {
    // The source has no inputs, so its pin 1 is the second output; the decoder's pin 0 is its
    // input.
    Link(source->Pin(1), decoder->Pin(0));
    TPinList pins(source.Get());
    ASSERT_EQ(pins.Count(), 2);
    EXPECT_EQ(pins.Filter(), source.Get());
    EXPECT_FALSE(pins.Connected(0));
    EXPECT_TRUE(pins.Connected(1));

    TPinInfo info = pins.PinInfo(1);
    EXPECT_EQ(info.Name, u"Out1");
    EXPECT_EQ(info.Direction, PINDIR_OUTPUT);
    EXPECT_EQ(info.Filter.Get(), static_cast<IBaseFilter*>(source.Get()));

    // Update empties and enumerates again (no duplicates), Assign switches filter.
    pins.Update();
    EXPECT_EQ(pins.Count(), 2);
    pins.Assign(decoder.Get());
    EXPECT_EQ(pins.Count(), 2);
    EXPECT_TRUE(pins.Connected(0));
    EXPECT_EQ(pins.PinInfo(0).Direction, PINDIR_INPUT);

    EXPECT_EQ(pins.Remove(pins.First()), 0);
    EXPECT_EQ(pins.Count(), 1);
    EXPECT_THROW(pins.Connected(5), std::out_of_range);
}

TEST_F(ListsTest, PinListHoldsItsFilter) {
    auto lone = MakeCom<FakeFilter>(u"Lone", 1, 1);
    IBaseFilter* raw = lone.Get();
    raw->AddRef();
    // Release returns the count that remains, so an AddRef and Release pair reads the count
    // without changing it.
    ULONG alone = raw->Release();
    {
        TPinList pins(raw);
        raw->AddRef();
        EXPECT_GT(raw->Release(), alone);
    }
    // The list is gone by now, and the count must be back at its starting value.
    raw->AddRef();
    EXPECT_EQ(raw->Release(), alone);
}

TEST(FreeAndNil, ClearsTheReferenceBeforeFreeing) {
    // The destructor looks at the reference while the object is freed.
    struct Probe {
        // Points at the caller's variable, not into the object, so the destructor can still read
        // it during the delete.
        Probe** ref;
        bool* clearedFirst;
        ~Probe() { *clearedFirst = (*ref == nullptr); }
    };
    bool clearedFirst = false;
    Probe* ref = nullptr;
    ref = new Probe{&ref, &clearedFirst};
    FreeAndNil(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(clearedFirst);
    Probe* none = nullptr;
    FreeAndNil(none);  // allowed
}

}  // namespace
}  // namespace vantaro
