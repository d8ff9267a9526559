// Bookmarks of a playing DVD: the file holds one stream "BookMark"; restoring it
// in a new graph, and in another run of the program, resumes within a second of
// the saved place; damaged or hostile files change nothing, and a bookmark of
// another disc is refused with an exception.
#include "DvdTestSupport.h"

#include "../support/RunProgram.h"
#include "../support/ScreenTestSupport.h"

#include "media/Vantaro.h"
#include "platform/com/MemoryStream.h"
#include "platform/com/ObjectStream.h"
#include "platform/com/StorageTypes.h"
#include "platform/com/StructuredStorage.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/dvd/DvdState.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantaro::test {
namespace {

using Bytes = std::vector<BYTE>;

// A DVD-mode component playing the test volume.
struct DvdPlayer {
    TFilterGraph graph{nullptr};
    ComPtr<IDvdInfo2> info;
    ComPtr<IDvdControl2> control;

    DvdPlayer() {
        graph.SetGraphMode(gmDVD);
        graph.SetActive(true);
        AM_DVD_RENDERSTATUS status;
        graph.RenderDVD(status, Utf16(FixturePath("dvd")), 0);
        graph.QueryInterface(IDvdInfo2::iid, info.PutVoid());
        graph.QueryInterface(IDvdControl2::iid, control.PutVoid());
        graph.Play();
    }
    ~DvdPlayer() { graph.SetActive(false); }
    DVD_PLAYBACK_LOCATION2 Location() {
        DVD_PLAYBACK_LOCATION2 l;
        // Without an interface or a location the result is all zeros. Title 0 matches none of the
        // titles the tests wait for, so polling simply goes on.
        if (!info || FAILED(info->GetCurrentLocation(&l))) return DVD_PLAYBACK_LOCATION2{};
        return l;
    }
    double Seconds() {
        // Takes whole seconds and frames from one snapshot, so they belong together. At 25 frames
        // a second, frame 12 adds 0.48 s.
        auto l = Location();
        return DvdGraph::Seconds(l.TimeCode) + l.TimeCode.bFrames / 25.0;
    }
    // Plays title 2 from chapter 2 until 1.5 s into the title.
    bool ReachTitleTwo() {
        if (!control || FAILED(control->PlayChapterInTitle(2, 2, 0, nullptr))) return false;
        // An accepted command does not mean that playback has arrived, so the reported location is
        // polled for up to 15 s.
        return WaitUntil([&] { return Location().TitleNum == 2 && Seconds() >= 1.5; }, 15000);
    }
};

std::string TempFile(const std::string& name) {
    std::string path = ::testing::TempDir() + "/" + name;
    // Removes what an earlier run or case left behind, so a file found later was written by this
    // one; the missing-file case depends on it too. Removing a file that does not exist is no
    // error.
    std::filesystem::remove(path);
    return path;
}

// A compound file with one stream of the given name and bytes.
void WriteCompoundFile(const std::string& path, const char16_t* stream, const Bytes& bytes) {
    ComPtr<IStorage> storage;
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<LPCWSTR>(Utf16(path).c_str()), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0,
                               storage.Put()),
              S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(reinterpret_cast<LPCWSTR>(stream), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                    s.Put()),
              S_OK);
    ULONG written = 0;
    // With no bytes the stream is still created and stays empty, which is a case of its own below.
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
}

// What OleSaveToStream writes for a state object holding `data`.
Bytes StateBytes(const DvdStateData& data) {
    auto stream = MakeCom<MemoryStream>();
    auto state = MakeCom<DvdState>(data);
    EXPECT_EQ(OleSaveToStream(state.Get(), stream.Get()), S_OK);
    return stream->Bytes();
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Writes the lowest byte first, so 0xFFFFFFF0 becomes F0 FF FF FF. The caller makes sure that
    // four bytes exist from at onwards.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

TEST(DvdBookmark, SavedFileHoldsOneStreamAndResumesInANewGraphAndAnotherRun) {
    const std::string file = TempFile("title2.bookmark");
    double saved = 0;
    {
        DvdPlayer player;
        ASSERT_TRUE(player.ReachTitleTwo());
        // Read just before saving while the disc keeps playing, so the comparisons below allow a
        // second of difference.
        saved = player.Seconds();
        player.graph.DVDSaveBookmark(Utf16(file));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    // An independent tool reads the file, so a mistake shared by the program's own writer and
    // reader would still be noticed.
    ProgramResult list = RunProgram("/usr/bin/gsf", {"list", file});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream lines(list.out);
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);) {
        // "<kind> <size> <name>" per element, after the file's name; the root is listed too.
        std::istringstream fields(line);
        std::string kind, size, name;
        // Lines that do not fit the pattern are dropped. Directories are kept, so an unexpected
        // storage fails the comparison as well as an extra stream: "f 120 BookMark" becomes "f
        // BookMark".
        if (fields >> kind >> size >> name && (kind == "f" || kind == "d") && name != "*root*")
            entries.push_back(kind + " " + name);
    }
    EXPECT_EQ(entries, std::vector<std::string>{"f BookMark"}) << list.out;

    {
        DvdPlayer player;
        // The new graph starts in title 1, which proves that title 2 afterwards comes from the
        // bookmark.
        ASSERT_TRUE(WaitUntil([&] { return player.Location().TitleNum == 1; }, 15000));
        player.graph.DVDRestoreBookmark(Utf16(file));
        ASSERT_TRUE(WaitUntil([&] { return player.Location().TitleNum == 2; }, 5000));
        EXPECT_NEAR(player.Seconds(), saved, 1.0) << "chapter " << player.Location().ChapterNum;
    }

    // Starts this same test program as a new process, so nothing held in memory can carry the
    // place over; only the file can.
    ProgramResult child = RunProgram("/proc/self/exe", {"--restore-bookmark", file, FixturePath("dvd")});
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
    std::istringstream words(child.out);
    std::string titleWord, chapterWord, secondsWord;
    int title = 0, chapter = 0;
    // If the output breaks off early, the value stays at -10, far more than a second from any
    // saved time.
    double seconds = -10;
    words >> titleWord >> title >> chapterWord >> chapter >> secondsWord >> seconds;
    EXPECT_EQ(title, 2) << child.out;
    EXPECT_NEAR(seconds, saved, 1.0) << child.out;
}

TEST(DvdBookmark, HostileFilesChangeNothingAndAnotherDiscIsRefused) {
    DvdPlayer player;
    ASSERT_TRUE(WaitUntil([&] { return player.Location().TitleNum == 1; }, 15000));
    ULONGLONG disc = 0;
    // The bookmark carries the real id of the disc, so the cases below are not all turned away for
    // naming another one.
    ASSERT_EQ(player.info->GetDiscID(nullptr, &disc), S_OK);
    DvdStateData title2;
    title2.discId = disc;
    title2.title = 2;
    title2.chapter = 3;
    title2.titleTime = 90000 * 3;
    const Bytes good = StateBytes(title2);
    // The cases patch the version at data, the length at data + 4 and the fields from data + 8,
    // where the disc id comes first and the title follows 12 bytes later.
    const std::size_t data = 16;  // the class id comes first

    struct Case {
        const char* what;
        std::function<void(const std::string&)> write;
        // Tells a bookmark that is refused with an exception from one that is ignored silently.
        bool raises;
    };
    auto with = [&](std::function<void(Bytes&)> change, const char16_t* stream = u"BookMark") {
        // Captures by value, because change and stream are parameters of the outer lambda and are
        // gone when the case runs. Each run damages its own copy of the good bytes.
        return [=](const std::string& path) {
            Bytes b = good;
            change(b);
            WriteCompoundFile(path, stream, b);
        };
    };
    // Unreadable or impossible data is ignored, while a well-formed bookmark that does not fit
    // this disc raises. Title 200 exceeds the 99 titles a DVD can have and is ignored; title 3 is
    // possible in general but not on this volume of two, so it raises.
    const Case cases[] = {
        {"truncated data", with([&](Bytes& b) { b.resize(data + 20); }), false},
        {"class id only", with([&](Bytes& b) { b.resize(data); }), false},
        {"half a class id", with([&](Bytes& b) { b.resize(7); }), false},
        {"empty stream", with([&](Bytes& b) { b.clear(); }), false},
        {"another class id", with([&](Bytes& b) { b[0] ^= 0xFF; }), false},
        {"the graph's class id",
         with([&](Bytes& b) {
             // Overwrites the 16 leading bytes with the valid id of a different class and leaves
             // the data after it intact.
             auto s = MakeCom<MemoryStream>();
             WriteClassStm(s.Get(), CLSID_FilterGraph);
             Bytes id = s->Bytes();
             std::copy(id.begin(), id.end(), b.begin());
         }),
         false},
        {"absurd length", with([&](Bytes& b) { PutU32(b, data + 4, 0xFFFFFFF0u); }), false},
        {"short length", with([&](Bytes& b) { PutU32(b, data + 4, 4); }), false},
        {"later version", with([&](Bytes& b) { PutU32(b, data, 99); }), false},
        {"title 200", with([&](Bytes& b) { PutU32(b, data + 8 + 12, 200); }), false},
        {"title 3 of 2", with([&](Bytes& b) { PutU32(b, data + 8 + 12, 3); }), true},
        {"audio stream 40", with([&](Bytes& b) { PutU32(b, data + 8 + 32, 40); }), false},
        {"stream not named BookMark", with([](Bytes&) {}, u"Bookmark2"), false},
        {"not a compound file",
         [&](const std::string& path) { std::ofstream(path, std::ios::binary).write("not a compound file", 19); },
         false},
        {"missing file", [](const std::string&) {}, false},
        {"another disc", with([&](Bytes& b) { b[data + 8] ^= 0x5A; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name serves each case, and TempFile deletes the previous case's file first.
        const std::string path = TempFile("hostile.bookmark");
        c.write(path);
        bool raised = false;
        try {
            player.graph.DVDRestoreBookmark(Utf16(path));
        } catch (const EDirectShowException& e) {
            raised = true;
            // A failed HRESULT has its top bit set and is therefore negative.
            EXPECT_LT(e.ErrorCode, 0);
        }
        EXPECT_EQ(raised, c.raises);
        // Gives a wrongly accepted jump time to show before the title is checked. One player
        // serves all the cases, so each must leave it in title 1 for the next.
        Settle(100);
        EXPECT_EQ(player.Location().TitleNum, 1u) << "the navigator stays where it was";
    }
    // The unchanged bookmark is accepted, so the cases above failed for their damage.
    const std::string path = TempFile("good.bookmark");
    WriteCompoundFile(path, u"BookMark", good);
    player.graph.DVDRestoreBookmark(Utf16(path));
    // Starting from title 1, where the cases left the player, the move to title 2 can only come
    // from this file.
    EXPECT_TRUE(WaitUntil([&] { return player.Location().TitleNum == 2; }, 5000));
}

}  // namespace
}  // namespace vantaro::test
