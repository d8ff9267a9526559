/*
 * Exercises named values behind IPropertyBag, first in a MemoryPropertyBag filled by hand, then in
 * the bag a class moniker hands out for a registered class. The second test registers TestNote
 * through a ClassOverride and reaches it by CLSID alone, so the bag's values and the created
 * object both come from that one registration.
 */
#include "TestClasses.h"
#include "platform/com/ClassMoniker.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/MemoryPropertyBag.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

using test::CLSID_TestNote;
using test::TestNote;

TEST(PropertyBag, ReadsWhatWasWrittenAndReportsMissingNames) {
    auto bag = MakeCom<MemoryPropertyBag>();
    Variant text(u"Video Renderer"), number(LONG{-42});
    ASSERT_EQ(bag->Write(u"FriendlyName", &text), S_OK);
    ASSERT_EQ(bag->Write(u"Merit", &number), S_OK);

    Variant value;
    ASSERT_EQ(bag->Read(u"FriendlyName", &value, nullptr), S_OK);
    ASSERT_TRUE(value.IsString());
    EXPECT_EQ(*value.String(), u"Video Renderer");
    // The same Variant is used again, so this read has to replace the string it holds with a
    // number.
    ASSERT_EQ(bag->Read(u"Merit", &value, nullptr), S_OK);
    EXPECT_EQ(value.Int(), -42);
    EXPECT_EQ(value.ToString(), u"-42");

    EXPECT_EQ(bag->Read(u"friendlyname", &value, nullptr), E_INVALIDARG) << "names are case-sensitive";
    EXPECT_EQ(value.Int(), -42) << "a failed read leaves the value";
    EXPECT_EQ(bag->Read(nullptr, &value, nullptr), E_POINTER);
    EXPECT_EQ(bag->Read(u"Merit", nullptr, nullptr), E_POINTER);
}

TEST(ClassMoniker, HandsOutTheClassPropertyBagAndCreatesTheClass) {
    ClassOverride note(RegisteredClass{CLSID_TestNote, "filter", u"Test Note", 0x600000, FactoryOf<TestNote>()});
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateClassMoniker(CLSID_TestNote, moniker.Put()), S_OK);

    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IPropertyBag::iid, bag.PutVoid()), S_OK);
    Variant clsid, name;
    ASSERT_EQ(bag->Read(u"CLSID", &clsid, nullptr), S_OK);
    EXPECT_EQ(clsid.ToString(), u"{8E1B2C3D-4A5F-4E60-9A7B-8C9D0E1F2A3B}");
    ASSERT_EQ(bag->Read(u"FriendlyName", &name, nullptr), S_OK);
    EXPECT_EQ(name.ToString(), u"Test Note");

    ComPtr<IPersistStream> object;
    // A class moniker stands alone: it needs neither a bind context nor a moniker to its left.
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IPersistStream::iid, object.PutVoid()), S_OK);
    ComPtr<IStream> notStorage;
    // Binding to storage hands out the property bag; an interface the bag lacks is refused.
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IStream::iid, notStorage.PutVoid()), E_NOINTERFACE);

    ComPtr<IMoniker> same;
    ASSERT_EQ(CreateClassMoniker(CLSID_TestNote, same.Put()), S_OK);
    // Two monikers created separately are equal because they name the same CLSID; being different
    // objects does not matter.
    EXPECT_EQ(moniker->IsEqual(same.Get()), S_OK);
    EXPECT_EQ(MonikerDisplayName(moniker.Get()), u"clsid:{8E1B2C3D-4A5F-4E60-9A7B-8C9D0E1F2A3B}");
}

}  // namespace
}  // namespace vantaro
