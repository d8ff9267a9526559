/*
 * Exercises the class registry together with CoCreateInstance: which errors creation reports, how
 * a scoped ClassOverride adds or replaces an entry and undoes that when it is destroyed, how
 * entries are listed, and use from several threads. The fixture holds an override as a member, so
 * the note class is registered before a test body runs and goes when gtest destroys the fixture.
 * The tests share the one registry behind ClassRegistry::Instance(), so further entries sit in
 * local overrides that end with their scope.
 */
#include "TestClasses.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantaro {
namespace {

using test::CLSID_TestNote;
using test::TestNote;

constexpr CLSID CLSID_Unregistered = MakeGuid("{0F0E0D0C-0B0A-4908-8706-050403020100}");
constexpr CLSID CLSID_High = MakeGuid("{A1000000-0000-4000-8000-000000000001}");
constexpr CLSID CLSID_Low = MakeGuid("{A1000000-0000-4000-8000-000000000002}");
constexpr CLSID CLSID_Other = MakeGuid("{A1000000-0000-4000-8000-000000000003}");

// Registers the note class for one test and removes it afterwards.
class ClassRegistryTest : public ::testing::Test {
protected:
    ClassOverride note_{RegisteredClass{CLSID_TestNote, "test", u"Test Note", 0x600000, FactoryOf<TestNote>()}};
};

TEST_F(ClassRegistryTest, CreatesRegisteredClassesAndRejectsTheRest) {
    ComPtr<IPersistStream> note;
    ASSERT_EQ(CoCreateInstance(CLSID_TestNote, nullptr, CLSCTX_INPROC_SERVER, IPersistStream::iid, note.PutVoid()),
              S_OK);
    CLSID id{};
    ASSERT_EQ(note->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_TestNote);

    // The non-null start value shows that the failing call itself writes null; with a null start
    // the check below would pass even if nothing were written.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_Unregistered, nullptr, CLSCTX_ALL, IUnknown::iid, &out), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_TestNote, note.Get(), CLSCTX_ALL, IUnknown::iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_TestNote, nullptr, CLSCTX_ALL, IStream::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_TestNote, nullptr, CLSCTX_ALL, IUnknown::iid, nullptr), E_POINTER);
}

TEST_F(ClassRegistryTest, AnOverrideReplacesTheFactoryAndRestoresTheOriginal) {
    int calls = 0;
    {
        // This form gives only a class id and a factory, so the name and merit checked below must
        // come from the entry the fixture registered.
        ClassOverride failing(CLSID_TestNote, [&](REFIID, void** ppv) {
            ++calls;
            *ppv = nullptr;
            return E_OUTOFMEMORY;
        });
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstanceAs(CLSID_TestNote, object.Put()), E_OUTOFMEMORY);
        auto entry = ClassRegistry::Instance().Find(CLSID_TestNote);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->friendlyName, u"Test Note") << "the replacement keeps name and merit";
        EXPECT_EQ(entry->merit, 0x600000u);
    }
    // Exactly one call: the Find above does not run the factory, and a failed creation is not
    // retried.
    EXPECT_EQ(calls, 1);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstanceAs(CLSID_TestNote, object.Put()), S_OK) << "the original factory is back";

    {
        ClassOverride added(CLSID_Unregistered, FactoryOf<TestNote>());
        EXPECT_EQ(CoCreateInstanceAs(CLSID_Unregistered, object.Put()), S_OK);
    }
    EXPECT_EQ(CoCreateInstanceAs(CLSID_Unregistered, object.Put()), REGDB_E_CLASSNOTREG)
        << "a class that was not registered before is removed again";
}

TEST_F(ClassRegistryTest, EnumeratesOneCategoryByMerit) {
    // Low is registered before high, so plain insertion order would fail: merit must put 0x800000
    // ahead of 0x200000. The third entry has the highest merit of the three but another category,
    // so it would show up first if the filter were missing.
    ClassOverride low(RegisteredClass{CLSID_Low, "testfilter", u"Low", 0x200000, FactoryOf<TestNote>()});
    ClassOverride high(RegisteredClass{CLSID_High, "testfilter", u"High", 0x800000, FactoryOf<TestNote>()});
    ClassOverride other(RegisteredClass{CLSID_Other, "other", u"Other", 0x900000, FactoryOf<TestNote>()});

    auto filters = ClassRegistry::Instance().Entries("testfilter");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].clsid, CLSID_High);
    EXPECT_EQ(filters[0].friendlyName, u"High");
    EXPECT_EQ(filters[1].clsid, CLSID_Low);

    auto all = ClassRegistry::Instance().Entries();
    // The fixture's note plus the three above make four; a lower bound leaves room for classes
    // registered elsewhere in the test program.
    EXPECT_GE(all.size(), 4u);
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1].merit, all[i].merit);

    EXPECT_EQ(ClassRegistry::Instance().Register(RegisteredClass{CLSID_Other, "x", u"x", 0, nullptr}), E_INVALIDARG);
}

TEST_F(ClassRegistryTest, RegistrationAndCreationMayRunOnSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            CLSID mine = MakeGuid("{B2000000-0000-4000-8000-000000000000}");
            // The thread number becomes the last byte of the id, so thread 2 overrides an id
            // ending in 02. Distinct ids keep one thread's override from replacing or restoring
            // another's entry.
            mine.Data4[7] = static_cast<BYTE>(t);
            for (int i = 0; i < 200; ++i) {
                ClassOverride guard(mine, FactoryOf<TestNote>());
                ComPtr<IUnknown> object;
                EXPECT_EQ(CoCreateInstanceAs(CLSID_TestNote, object.Put()), S_OK);
                EXPECT_EQ(CoCreateInstanceAs(mine, object.Put()), S_OK);
            }
        });
    }
    // The threads use the fixture's registration, so they must end before the test does;
    // destroying a joinable std::thread would also terminate the program.
    for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace vantaro
