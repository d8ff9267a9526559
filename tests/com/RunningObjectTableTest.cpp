/*
 * Covers item monikers and the process-wide running object table that uses them as keys. An object
 * is registered under a moniker, looked up by moniker, by display name or by binding, and taken
 * out again with the cookie that Register returned. The table is shared by the whole process, so
 * the tests use item names of their own and revoke what they registered.
 */
#include "TestClasses.h"
#include "platform/com/ItemMoniker.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/TaskMem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantaro {
namespace {

using test::TestNote;

// Makes a new moniker on every call, so a lookup that passes a fresh Item shows that matching goes
// by name and not by pointer.
ComPtr<IMoniker> Item(LPCWSTR name) {
    ComPtr<IMoniker> moniker;
    // EXPECT instead of ASSERT, because gtest's fatal assertions work only in functions that
    // return void.
    EXPECT_EQ(CreateItemMoniker(u"!", name, moniker.Put()), S_OK);
    return moniker;
}

ComPtr<IRunningObjectTable> Table() {
    ComPtr<IRunningObjectTable> table;
    EXPECT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
    return table;
}

TEST(ItemMoniker, ShowsDelimiterAndItemAndComparesByName) {
    ComPtr<IMoniker> a = Item(u"FilterGraph 0015A2C8 pid 1F4");
    LPWSTR name = nullptr;
    ASSERT_EQ(a->GetDisplayName(nullptr, nullptr, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"!FilterGraph 0015A2C8 pid 1F4");
    // The display name comes from the COM task allocator and belongs to the caller.
    CoTaskMemFree(name);
    EXPECT_EQ(a->IsEqual(Item(u"FilterGraph 0015A2C8 pid 1F4").Get()), S_OK);
    // One character differs. S_FALSE is a success code, so a SUCCEEDED check could not tell
    // unequal from equal.
    EXPECT_EQ(a->IsEqual(Item(u"FilterGraph 0015A2C9 pid 1F4").Get()), S_FALSE);
    ComPtr<IMoniker> none;
    EXPECT_EQ(CreateItemMoniker(u"!", nullptr, none.Put()), E_INVALIDARG);
}

TEST(RunningObjectTable, RegistersLooksUpAndRevokes) {
    auto table = Table();
    auto note = MakeCom<TestNote>();
    ComPtr<IMoniker> name = Item(u"RotTest register");
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(0, note->AsUnknown(), name.Get(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    // AddRef returns the new count: one for note, one for the table and one for this call make 3.
    // The Release below gives the last one back.
    EXPECT_EQ(note->AddRef(), 3u) << "the table holds a reference";
    note->Release();

    EXPECT_EQ(table->IsRunning(Item(u"RotTest register").Get()), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObject(Item(u"RotTest register").Get(), found.Put()), S_OK);
    EXPECT_EQ(found.Get(), note->AsUnknown());
    // The display name is the delimiter followed by the item, so a lookup by text needs the
    // leading "!".
    ASSERT_EQ(table->GetObjectByName(u"!RotTest register", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), note->AsUnknown());
    ComPtr<IPersistStream> bound;
    ASSERT_EQ(name->BindToObject(nullptr, nullptr, IPersistStream::iid, bound.PutVoid()), S_OK);
    EXPECT_EQ(static_cast<TestNote*>(bound.Get()), note.Get());
    // The references taken by the lookups go first; otherwise they would add to the count checked
    // after Revoke.
    found.Reset();
    bound.Reset();

    std::vector<std::u16string> names;
    ASSERT_EQ(table->GetRunningNames(&names), S_OK);
    EXPECT_NE(std::find(names.begin(), names.end(), u"!RotTest register"), names.end());
    ComPtr<IEnumMoniker> running;
    ASSERT_EQ(table->EnumRunning(running.Put()), S_OK);
    // Counting all matches instead of stopping at the first shows that the registration is listed
    // exactly once.
    int matches = 0;
    ComPtr<IMoniker> each;
    while (running->Next(1, each.Put(), nullptr) == S_OK) matches += each->IsEqual(name.Get()) == S_OK;
    EXPECT_EQ(matches, 1);

    ASSERT_EQ(table->Revoke(cookie), S_OK);
    // Only note's own reference and the one from this call are left, which makes 2.
    EXPECT_EQ(note->AddRef(), 2u) << "revoking releases the object";
    note->Release();
    EXPECT_EQ(table->IsRunning(name.Get()), S_FALSE);
    EXPECT_EQ(table->GetObject(name.Get(), found.Put()), MK_E_UNAVAILABLE);
    // With no moniker to its left, the item moniker binds through the table, so it fails once the
    // entry is gone.
    EXPECT_EQ(name->BindToObject(nullptr, nullptr, IUnknown::iid, found.PutVoid()), MK_E_UNAVAILABLE);
    EXPECT_EQ(table->Revoke(cookie), E_INVALIDARG) << "a cookie is good once";
    EXPECT_EQ(table->Revoke(0xDEADBEEF), E_INVALIDARG);
}

TEST(RunningObjectTable, ASecondRegistrationOfANameGetsItsOwnCookie) {
    auto table = Table();
    auto first = MakeCom<TestNote>();
    auto second = MakeCom<TestNote>();
    DWORD cookie1 = 0, cookie2 = 0;
    ASSERT_EQ(table->Register(0, first->AsUnknown(), Item(u"RotTest twice").Get(), &cookie1), S_OK);
    // This is a success code: the entry is added all the same, and its cookie has to be revoked
    // like any other.
    ASSERT_EQ(table->Register(0, second->AsUnknown(), Item(u"RotTest twice").Get(), &cookie2),
              MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(cookie1, cookie2);

    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObjectByName(u"!RotTest twice", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), first->AsUnknown()) << "the earliest registration wins";
    // Revoking removes the entry of this cookie, not everything under the name.
    ASSERT_EQ(table->Revoke(cookie1), S_OK);
    ASSERT_EQ(table->GetObjectByName(u"!RotTest twice", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), second->AsUnknown()) << "the other registration is still there";
    ASSERT_EQ(table->Revoke(cookie2), S_OK);
    EXPECT_EQ(table->GetObjectByName(u"!RotTest twice", found.Put()), MK_E_UNAVAILABLE);
}

TEST(RunningObjectTable, RejectsBadArguments) {
    auto table = Table();
    // Starts at a non-zero value so that the check below proves the failed call cleared it.
    DWORD cookie = 7;
    auto note = MakeCom<TestNote>();
    EXPECT_EQ(table->Register(0, nullptr, Item(u"x").Get(), &cookie), E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(table->Register(0, note->AsUnknown(), nullptr, &cookie), E_INVALIDARG);
    EXPECT_EQ(table->Register(0, note->AsUnknown(), Item(u"x").Get(), nullptr), E_POINTER);
    ComPtr<IRunningObjectTable> other;
    EXPECT_EQ(GetRunningObjectTable(1, other.Put()), E_INVALIDARG);
    ASSERT_EQ(GetRunningObjectTable(0, other.Put()), S_OK);
    EXPECT_EQ(other.Get(), table.Get()) << "one table per process";
}

}  // namespace
}  // namespace vantaro
