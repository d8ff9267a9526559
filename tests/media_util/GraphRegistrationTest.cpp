/*
 * Checks that a filter graph can be published in the running object table, looked up by name and
 * withdrawn. The name comes from the graph's address and the process id, while removal goes by the
 * id that AddGraphToRot fills in.
 */
#include "FakeGraph.h"

#include "media/DSUtil.h"

#include "platform/com/RunningObjectTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace vantaro {
namespace {

// Gives an empty list when the table cannot be reached.
std::vector<std::u16string> RunningNames() {
    ComPtr<IRunningObjectTable> table;
    std::vector<std::u16string> names;
    if (SUCCEEDED(GetRunningObjectTable(0, table.Put()))) table->GetRunningNames(&names);
    return names;
}

// The address is padded to at least eight digits but the process id is not: 0x15A2C8 becomes
// 0015A2C8, and 500 becomes 1F4.
TEST(GraphRotName, FormatsPointerAndProcessInUpperCaseHex) {
    EXPECT_EQ(GraphRotName(reinterpret_cast<void*>(0x15A2C8), 500), u"FilterGraph 0015A2C8 pid 1F4");
    EXPECT_EQ(GraphRotName(reinterpret_cast<void*>(0xABCDEF12), 0x1), u"FilterGraph ABCDEF12 pid 1");
    if constexpr (sizeof(void*) == 8) {
        EXPECT_EQ(GraphRotName(reinterpret_cast<void*>(0x7F12ABCDEF12ULL), 0x3A), u"FilterGraph 7F12ABCDEF12 pid 3A");
    }
}

TEST(AddGraphToRot, RegistersTheGraphUnderItsNameUntilRemoved) {
    auto graph = MakeCom<test::FakeGraph>();
    IFilterGraph* raw = graph.Get();
    std::u16string item = GraphRotName(raw, static_cast<unsigned long>(getpid()));
    // The table lists the item with a leading delimiter.
    std::u16string name = u"!" + item;

    DWORD id = 0;
    ASSERT_EQ(AddGraphToRot(raw, id), S_OK);
    EXPECT_NE(id, 0u);
    auto names = RunningNames();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());

    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObjectByName(name.c_str(), found.Put()), S_OK);
    // COM identity is defined on IUnknown, so both sides are compared through that interface.
    ComPtr<IUnknown> identity;
    raw->QueryInterface(IUnknown::iid, identity.PutVoid());
    EXPECT_EQ(found.Get(), identity.Get());
    found = nullptr;

    EXPECT_EQ(RemoveGraphFromRot(id), S_OK);
    names = RunningNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
    // The first removal used up the id, so a second must fail.
    EXPECT_TRUE(FAILED(RemoveGraphFromRot(id)));
}

TEST(AddGraphToRot, NullGraphIsRefused) {
    DWORD id = 0;
    EXPECT_EQ(AddGraphToRot(nullptr, id), E_POINTER);
    EXPECT_EQ(id, 0u);
}

}  // namespace
}  // namespace vantaro
