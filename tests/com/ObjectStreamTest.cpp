/*
 * Tests saving an object to a stream and rebuilding it from there. OleSaveToStream puts the class
 * id first and the object's own data after it; OleLoadFromStream reads the id, creates the object
 * through the class registry and lets it load the rest. Round trips run through a memory stream
 * and a compound file, and the failure cases break this chain at different stages.
 */
#include "TestClasses.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/MemoryStream.h"
#include "platform/com/ObjectStream.h"
#include "platform/com/StructuredStorage.h"
#include "platform/com/Utf16.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vantaro {
namespace {

using test::CLSID_TestNote;
using test::TestNote;

class ObjectStreamTest : public ::testing::Test {
protected:
    // Loading creates the note through the registry, so without this entry the round trips would
    // end in REGDB_E_CLASSNOTREG.
    ClassOverride note_{RegisteredClass{CLSID_TestNote, "", u"Test Note", 0, FactoryOf<TestNote>()}};

    static ComPtr<MemoryStream> Saved(const std::string& text) {
        auto note = MakeCom<TestNote>();
        note->text = text;
        auto stream = MakeCom<MemoryStream>();
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(OleSaveToStream(note.Get(), stream.Get()), S_OK);
        EXPECT_EQ(note->IsDirty(), S_FALSE) << "saving clears the dirty flag";
        // Saving leaves the position behind the last byte; a load from there would find no class
        // id.
        stream->Seek(0, STREAM_SEEK_SET, nullptr);
        return stream;
    }
};

TEST_F(ObjectStreamTest, SavesTheClassIdThenTheDataAndLoadsThroughTheRegistry) {
    auto stream = Saved("chapter 3, 00:12:45");
    std::vector<BYTE> bytes = stream->Bytes();
    ASSERT_GE(bytes.size(), 16u);
    // The class id in its usual little-endian layout.
    EXPECT_EQ(bytes[0], 0x3D);
    // Bytes 0 and 3 are the lowest and highest byte of Data1, byte 4 is the low byte of Data2 and
    // byte 8 starts Data4, which is stored in plain order. Big-endian fields would swap the first
    // two.
    EXPECT_EQ(bytes[3], 0x8E);
    EXPECT_EQ(bytes[4], 0x5F);
    EXPECT_EQ(bytes[8], 0x9A);

    ComPtr<IPersistStream> loaded;
    ASSERT_EQ(OleLoadFromStream(stream.Get(), IPersistStream::iid, loaded.PutVoid()), S_OK);
    // The cast holds because the class id is registered with a factory for TestNote.
    EXPECT_EQ(static_cast<TestNote*>(loaded.Get())->text, "chapter 3, 00:12:45");
}

TEST_F(ObjectStreamTest, AnObjectSurvivesABookmarkFile) {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vantaro-bookmark-" + std::to_string(::getpid()) + ".stg");
    std::u16string path = *Utf8ToUtf16(file.string());
    {
        // The block ends before the file is reopened: nothing calls Commit, so releasing the
        // stream and the storage is what writes the data.
        auto note = MakeCom<TestNote>();
        note->text = "title 2 chapter 5";
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x1011, 0, storage.Put()), S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(storage->CreateStream(u"BookMark", 0x1011, 0, 0, stream.Put()), S_OK);
        ASSERT_EQ(OleSaveToStream(note.Get(), stream.Get()), S_OK);
    }
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.Put()), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"BookMark", nullptr, STGM_SHARE_EXCLUSIVE, 0, stream.Put()), S_OK);
    ComPtr<IPersistStream> loaded;
    ASSERT_EQ(OleLoadFromStream(stream.Get(), IPersistStream::iid, loaded.PutVoid()), S_OK);
    EXPECT_EQ(static_cast<TestNote*>(loaded.Get())->text, "title 2 chapter 5");
    std::filesystem::remove(file);
}

TEST_F(ObjectStreamTest, LoadFailuresAreReported) {
    void* out = reinterpret_cast<void*>(1);
    // Ten bytes cannot hold the 16-byte class id, so the load fails before a class is looked up.
    auto shortStream = MakeCom<MemoryStream>(std::vector<BYTE>(10, 0));
    EXPECT_EQ(OleLoadFromStream(shortStream.Get(), IUnknown::iid, &out), STG_E_READFAULT);
    EXPECT_EQ(out, nullptr);

    // A complete id that is not registered: reading works and the lookup fails.
    auto unknownClass = MakeCom<MemoryStream>(std::vector<BYTE>(16, 0xEE));
    EXPECT_EQ(OleLoadFromStream(unknownClass.Get(), IUnknown::iid, &out), REGDB_E_CLASSNOTREG);

    auto truncated = Saved("some text");
    // Only the tail of the data is cut. The id stays whole, so the note is created and its own
    // load runs short; the half-loaded object must not reach the caller.
    truncated->SetSize(truncated->Bytes().size() - 2);
    EXPECT_EQ(OleLoadFromStream(truncated.Get(), IUnknown::iid, &out), STG_E_READFAULT) << "the object's own error";
    EXPECT_EQ(out, nullptr);

    auto good = Saved("x");
    // Id and data are intact here, so the interface asked for is the one thing that cannot be met.
    EXPECT_EQ(OleLoadFromStream(good.Get(), IStream::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(OleSaveToStream(nullptr, good.Get()), E_POINTER);
    EXPECT_EQ(OleLoadFromStream(nullptr, IUnknown::iid, &out), E_POINTER);
}

}  // namespace
}  // namespace vantaro
