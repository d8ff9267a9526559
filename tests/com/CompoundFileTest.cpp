/*
 * Tests compound files on disk through StgCreateDocfile, StgOpenStorage and the storages and
 * streams they hand out. The fixture gives each test its own folder, plus helpers that write or
 * read a single stream and build a common two-stream file. Results are checked by reopening files
 * through the same functions and, in several tests, by the external gsf command, which reads them
 * independently. The cases cover when data reaches the disk, naming and access rules, damaged
 * input and file permissions.
 */
#include "platform/com/ComPtr.h"
#include "platform/com/StructuredStorage.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"

#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaro {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class CompoundFileTest : public ::testing::Test {
protected:
    // Process id and test name together keep parallel runs apart. The folder is removed first
    // because an earlier process with the same id may have left one behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vantaro-com-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The permission test takes write access away from the folder, and without it the files
        // inside could not be deleted. Restoring it here also covers a test that stopped early.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    // The folder's path must convert to UTF-16, since the result is dereferenced directly. An
    // empty name yields the folder itself, which the bad-file test uses.
    std::u16string Path(const std::string& name) const { return *Utf8ToUtf16((dir_ / name).string()); }

    // Returns the first failure. The stream is released on return, so it is no longer open when
    // the caller commits or drops the storage.
    static HRESULT WriteStream(IStorage* storage, LPCWSTR name, const std::string& bytes) {
        ComPtr<IStream> stream;
        HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, stream.Put());
        if (FAILED(hr)) return hr;
        return stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    }
    // Returns at most 4096 bytes, so a longer stream comes back cut to that size. A failed open
    // gives the marker text instead of an empty string, which keeps it apart from an existing but
    // empty stream.
    static std::string ReadStream(IStorage* storage, LPCWSTR name) {
        ComPtr<IStream> stream;
        if (FAILED(storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, stream.Put())))
            return "<missing>";
        std::string out(4096, '\0');
        ULONG got = 0;
        stream->Read(out.data(), static_cast<ULONG>(out.size()), &got);
        out.resize(got);
        return out;
    }
    // Writes a file with the streams "BookMark" and "Second".
    void MakeTwoStreamFile(const std::u16string& path) {
        // A failing ASSERT leaves only this helper, not the test that called it. The streams hold
        // 11 and 10000 bytes; the compound file format normally keeps streams below 4096 bytes in
        // the mini stream and larger ones in regular sectors, so both kinds of storage are used.
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, storage.Put()),
                  S_OK);
        ASSERT_EQ(WriteStream(storage.Get(), u"BookMark", "state bytes"), S_OK);
        ASSERT_EQ(WriteStream(storage.Get(), u"Second", std::string(10000, 'z')), S_OK);
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    }

    fs::path dir_;
};

// The upper 16 bits of an HRESULT hold the failure bit and the facility. STG_E_FILENOTFOUND,
// 0x80030002, masks to 0x80030000 and matches, while S_OK masks to 0 and does not.
bool IsStorageError(HRESULT hr) { return (static_cast<DWORD>(hr) & 0xFFFF0000u) == 0x80030000u; }

// The streams and their sizes that `gsf list` shows for a file: it prints
// "d <size> <name>" for storages (the root is "*root*") and "f <size> <name>"
// for streams.
std::map<std::string, long> GsfList(const std::string& path) {
    std::map<std::string, long> names;
    // Error output joins the pipe too, but text that does not parse as an "f" line is dropped. If
    // gsf cannot run, the map therefore stays empty and a comparison with expected streams fails.
    std::string command = "gsf list '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream words(line);
        std::string kind, name;
        long size = 0;
        // A line "f 11 BookMark" stores 11 under "BookMark". Extraction stops at white space, so
        // this suits stream names without spaces.
        if (words >> kind >> size >> name && kind == "f") names[name] = size;
    }
    ::pclose(pipe);
    return names;
}

TEST_F(CompoundFileTest, WritesARealCompoundFileOtherToolsRead) {
    std::u16string path = Path("two.stg");
    MakeTwoStreamFile(path);
    EXPECT_EQ(GsfList(*Utf16ToUtf8(path)), (std::map<std::string, long>{{"BookMark", 11}, {"Second", 10000}}));

    ComPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, storage.Put()), S_OK);
    EXPECT_EQ(ReadStream(storage.Get(), u"BookMark"), "state bytes");
    EXPECT_EQ(ReadStream(storage.Get(), u"bookmark"), "state bytes") << "names ignore ASCII case";
    // 4096 is the limit of ReadStream; the stream itself has 10000 bytes, as the listing above
    // confirms.
    EXPECT_EQ(ReadStream(storage.Get(), u"Second").size(), 4096u);

    ComPtr<IStream> stream;
    // STGM_READ is zero, so a mode without an access flag asks for reading.
    EXPECT_EQ(storage->OpenStream(u"Third", nullptr, STGM_SHARE_EXCLUSIVE, 0, stream.Put()), STG_E_FILENOTFOUND);
    EXPECT_EQ(storage->CreateStream(u"Third", STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()), STG_E_ACCESSDENIED)
        << "a storage opened for reading cannot grow";
    // The stream exists, so the refusal comes from asking for more access than the storage was
    // opened with.
    EXPECT_EQ(storage->OpenStream(u"BookMark", nullptr, STGM_WRITE, 0, stream.Put()), STG_E_ACCESSDENIED);
}

TEST_F(CompoundFileTest, WritesOnFinalReleaseAndAfterTheLastStreamGoes) {
    std::u16string path = Path("late.stg");
    // Declared outside the block so that it outlives the test's own storage pointer.
    ComPtr<IStream> stream;
    {
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, storage.Put()),
                  S_OK);
        ComPtr<IStorage> early;
        // Opening succeeds while the creator still holds the file, and shows that creation writes
        // a valid empty file before any commit.
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ, nullptr, 0, early.Put()), S_OK)
            << "the empty compound file exists at once";
        EXPECT_EQ(ReadStream(early.Get(), u"BookMark"), "<missing>");
        ASSERT_EQ(storage->CreateStream(u"BookMark", 0x1011, 0, 0, stream.Put()), S_OK);
    }
    // Commit is not called and the storage pointer is already gone, so these bytes can reach the
    // disk only because the stream keeps its storage alive.
    ASSERT_EQ(stream->Write("late", 4, nullptr), S_OK);
    stream.Reset();  // the storage goes with its last stream and writes the file

    ComPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.Put()), S_OK);
    EXPECT_EQ(ReadStream(storage.Get(), u"BookMark"), "late");
}

TEST_F(CompoundFileTest, CreateRespectsExistingFilesAndStreamRules) {
    std::u16string path = Path("rules.stg");
    MakeTwoStreamFile(path);
    ComPtr<IStorage> storage;
    // Without STGM_CREATE an existing file is left in place and reported; the later call with the
    // flag replaces it.
    EXPECT_EQ(StgCreateDocfile(path.c_str(), STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, storage.Put()),
              STG_E_FILEALREADYEXISTS);
    // Creating needs write access, so STGM_READ is refused even together with STGM_CREATE.
    EXPECT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READ, 0, storage.Put()), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_WRITE, 0, storage.Put()), STG_E_INVALIDNAME);

    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_WRITE, 0, storage.Put()), S_OK);
    ComPtr<IStream> stream;
    // An empty name, the four characters the format forbids, and a name of 32 characters: the
    // directory entry has room for 32 UTF-16 units including the terminator, so 31 is the longest
    // name.
    for (LPCWSTR bad : {u"", u"a/b", u"a\\b", u"a:b", u"a!b", u"12345678901234567890123456789012"})
        EXPECT_EQ(storage->CreateStream(bad, STGM_WRITE, 0, 0, stream.Put()), STG_E_INVALIDNAME);
    ASSERT_EQ(storage->CreateStream(u"Once", STGM_WRITE, 0, 0, stream.Put()), S_OK);
    // Names are compared without regard to case and STGM_CREATE is absent, so this collides with
    // "Once".
    EXPECT_EQ(storage->CreateStream(u"ONCE", STGM_WRITE, 0, 0, stream.Put()), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(storage->CreateStream(u"Gone", STGM_WRITE, 0, 0, stream.Put()), S_OK);
    // The variable stream still refers to "Gone" here, so an element can be destroyed while a
    // pointer to it is held.
    ASSERT_EQ(storage->DestroyElement(u"Gone"), S_OK);
    EXPECT_EQ(storage->DestroyElement(u"Gone"), STG_E_FILENOTFOUND);
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(GsfList(*Utf16ToUtf8(path)), (std::map<std::string, long>{{"Once", 0}})) << "create replaced the old file";
}

TEST_F(CompoundFileTest, EditingAnOpenedFileKeepsItsOtherStreams) {
    std::u16string path = Path("edit.stg");
    MakeTwoStreamFile(path);
    {
        // There is no Commit in this block: the changes are written when the storage is released
        // at its end, which must happen before gsf lists the file.
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0,
                                 storage.Put()),
                  S_OK);
        ASSERT_EQ(WriteStream(storage.Get(), u"Third", "3"), S_OK);
        ASSERT_EQ(storage->DestroyElement(u"Second"), S_OK);
    }
    EXPECT_EQ(GsfList(*Utf16ToUtf8(path)), (std::map<std::string, long>{{"BookMark", 11}, {"Third", 1}}));
}

TEST_F(CompoundFileTest, BadFilesFailWithAStorageError) {
    // Also checks for each path that a storage pointer is returned exactly when the call succeeds.
    auto open = [](const std::u16string& path) {
        ComPtr<IStorage> storage;
        HRESULT hr = StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.Put());
        EXPECT_EQ(FAILED(hr), storage == nullptr);
        return hr;
    };
    EXPECT_EQ(open(Path("missing.stg")), STG_E_FILENOTFOUND);
    // Opening reports a missing folder just like a missing file, whereas creating in such a
    // folder, below, gives STG_E_PATHNOTFOUND.
    EXPECT_EQ(open(Path("no-such-dir/missing.stg")), STG_E_FILENOTFOUND);
    EXPECT_EQ(open(Path("")), STG_E_ACCESSDENIED) << "a folder is not a file";
    ComPtr<IStorage> created;
    EXPECT_EQ(StgCreateDocfile(Path("no-such-dir/new.stg").c_str(), STGM_CREATE | STGM_WRITE, 0, created.Put()),
              STG_E_PATHNOTFOUND);
    EXPECT_EQ(created, nullptr);

    // The temporary ofstream closes at the end of the statement, so the text is on disk before the
    // open. The other unnamed writers in this test rely on the same thing.
    std::ofstream(dir_ / "text.txt") << "this is not a compound file, just some text of some length\n";
    EXPECT_EQ(open(Path("text.txt")), STG_E_INVALIDHEADER);
    std::ofstream(dir_ / "empty.stg");
    EXPECT_EQ(open(Path("empty.stg")), STG_E_INVALIDHEADER);

    // Truncations of a good file: short ones fail; longer ones fail cleanly or,
    // when what is left still holds the directory, open.
    std::u16string good = Path("good.stg");
    MakeTwoStreamFile(good);
    std::ifstream in(dir_ / "good.stg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the cuts meaningful: above 2048 bytes, half the file is at least 1024 and so falls in
    // the group of longer cuts.
    ASSERT_GT(bytes.size(), 2048u);
    // The header of a compound file takes 512 bytes, so 511 cuts into it and 512 leaves a header
    // with no sectors behind it. Both must fail, while a longer cut may still open.
    for (std::size_t length : {std::size_t{8}, std::size_t{100}, std::size_t{511}, std::size_t{512},
                               std::size_t{1000}, bytes.size() / 2, bytes.size() - 1}) {
        std::ofstream(dir_ / "cut.stg", std::ios::binary | std::ios::trunc).write(bytes.data(), length);
        HRESULT hr = open(Path("cut.stg"));
        if (length <= 512)
            EXPECT_TRUE(hr == STG_E_DOCFILECORRUPT || hr == STG_E_INVALIDHEADER) << "length " << length;
        else
            EXPECT_TRUE(hr == S_OK || IsStorageError(hr)) << "length " << length << " hr " << std::hex << hr;
    }
    // Garbage after a valid header.
    std::string scrambled = bytes;
    // Bytes before 0x30 keep the signature and sector sizes valid, so the damage starts at the
    // field that locates the first directory sector. XOR with a non-zero value changes each byte
    // it touches.
    for (std::size_t i = 0x30; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    std::ofstream(dir_ / "scrambled.stg", std::ios::binary).write(scrambled.data(), scrambled.size());
    HRESULT scrambledResult = open(Path("scrambled.stg"));
    EXPECT_TRUE(scrambledResult == S_OK || IsStorageError(scrambledResult)) << std::hex << scrambledResult;
}

TEST_F(CompoundFileTest, FolderWithoutPermissionIsAccessDenied) {
    std::u16string path = Path("locked.stg");
    MakeTwoStreamFile(path);
    fs::permissions(dir_ / "locked.stg", fs::perms::none);
    // Read and execute stay so that the file can still be reached and its own mode decides the
    // open; the missing write bit makes the creation fail. The bits for others matter when the
    // ordinary user does not own the folder.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    HRESULT opened = S_OK, created = S_OK;
    // Root is not held back by these permission bits, so the calls have to run as an ordinary
    // user. Both are made before judging, so a failure prints both codes.
    auto result = test::RunUnprivileged([&] {
        ComPtr<IStorage> storage;
        opened = StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.Put());
        created = StgCreateDocfile(Path("new.stg").c_str(), STGM_CREATE | STGM_WRITE, 0, storage.Put());
        if (opened != STG_E_ACCESSDENIED || created != STG_E_ACCESSDENIED)
            std::fprintf(stderr, "as an ordinary user: open %08X, create %08X\n", unsigned(opened), unsigned(created));
        return opened == STG_E_ACCESSDENIED && created == STG_E_ACCESSDENIED;
    });
    fs::permissions(dir_, fs::perms::owner_all);
    // Being unable to change user says nothing about the storage code, so the test is skipped, not
    // failed.
    if (result == test::UnprivilegedResult::Unavailable) GTEST_SKIP() << "cannot drop to an ordinary user here";
    EXPECT_EQ(result, test::UnprivilegedResult::Passed) << std::hex << opened << " " << created;
}

}  // namespace
}  // namespace vantaro
