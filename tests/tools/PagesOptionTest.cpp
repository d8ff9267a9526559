// vantaro-graphs --pages: the tool reads a graph's description, never its
// filters, so it finds the filter by name and says its pages are out of reach.
#include "tests/support/RunProgram.h"

#include "platform/com/ComObject.h"
#include "platform/com/ItemMoniker.h"
#include "platform/com/RunningObjectDescription.h"
#include "platform/com/RunningObjectTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantaro::test {
namespace {

// Offers a description and no filters, as a graph that can be read but not reached. One filter's
// name is the beginning of the other's, and a pin has a name too, so that a loose search would
// pick the wrong line.
class DescribedGraph : public ComObject<IRunningObjectDescription> {
public:
    HRESULT Describe(std::string* text) override {
        *text = "State: stopped\nFilters: 2\n"
                "  \"Audio Renderer\" class {551FD53A-917C-4BB6-8224-8DAB93339B9D}\n"
                "    input \"Audio Input pin (rendered)\": not connected\n"
                "  \"Audio Renderer 0001\" class {551FD53A-917C-4BB6-8224-8DAB93339B9D}\n";
        return S_OK;
    }
};

TEST(PagesOption, FindsTheFilterAndSaysItsPagesOpenOnlyInTheOwningProgram) {
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
    ComPtr<DescribedGraph> graph = MakeCom<DescribedGraph>();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateItemMoniker(u"!", u"Pages graph", moniker.Put()), S_OK);
    DWORD cookie = 0;
    // The table is given the object that answers Describe. The tool then finds it under "Pages
    // graph", the item name without the "!" delimiter.
    ASSERT_EQ(table->Register(0, graph->AsUnknown(), moniker.Get(), &cookie), S_OK);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    };
    // Exit code 3 means that the filter was found but its pages cannot be opened from here, 1 that
    // the graph or filter was not found, 2 that an argument is lacking. "Audio" is just the start
    // of a name, and "Audio Input pin (rendered)" is a pin, so neither counts as a filter.
    const Case cases[] = {
        {{"--pages", "Pages graph", "Audio Renderer"}, 3, "open only"},
        {{"--pages", "Pages graph", "Audio Renderer 0001"}, 3, "open only"},
        {{"--pages", "Pages graph", "Audio"}, 1, "has no filter \"Audio\""},
        {{"--pages", "Pages graph", "Audio Input pin (rendered)"}, 1, "has no filter"},
        {{"--pages", "No such graph", "Audio Renderer"}, 1, ""},
        {{"--pages", "Pages graph"}, 2, "takes a graph name and a filter name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ProgramResult run = RunGraphsTool(c.args, std::getenv("VANTARO_ROT_DIR"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Withdraws the graph, so that later tests in this process do not find it listed.
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

}  // namespace
}  // namespace vantaro::test
