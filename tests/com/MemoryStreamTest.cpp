/*
 * Tests a stream kept in memory that behaves like a file, and the string copy made with the task
 * allocator. Reads, writes and seeks move a position that belongs to the stream, while the bytes
 * live in a buffer that several streams can share. A seek may go past the end, and the gap is
 * filled only once something is written there.
 */
#include "platform/com/MemoryStream.h"
#include "platform/com/TaskMem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace vantaro {
namespace {

TEST(MemoryStream, WritesReadsAndSeeksLikeAFile) {
    auto stream = MakeCom<MemoryStream>();
    ULONG done = 0;
    ASSERT_EQ(stream->Write("hello", 5, &done), S_OK);
    EXPECT_EQ(done, 5u);

    ULONGLONG pos = 99;
    // Five bytes minus three gives position 2, leaving "llo" for the read.
    ASSERT_EQ(stream->Seek(-3, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 2u);
    char buf[8] = {};
    ASSERT_EQ(stream->Read(buf, sizeof buf, &done), S_OK);
    EXPECT_EQ(done, 3u) << "a short read at the end is still S_OK";
    EXPECT_EQ(std::string(buf, done), "llo");
    ASSERT_EQ(stream->Read(buf, sizeof buf, &done), S_OK);
    EXPECT_EQ(done, 0u);

    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(stream->Seek(2, STREAM_SEEK_CUR, &pos), S_OK);
    // The reads stopped at 5, so moving on by 2 gives 7; the write then has to fill bytes 5 and 6.
    EXPECT_EQ(pos, 7u);
    ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
    EXPECT_EQ(stream->Bytes(), (std::vector<BYTE>{'h', 'e', 'l', 'l', 'o', 0, 0, '!'}));

    ASSERT_EQ(stream->SetSize(2), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize, 2u);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    // STATFLAG_DEFAULT asks for the name as well, which the caller has to free with the task
    // allocator.
    CoTaskMemFree(stat.pwcsName);
}

TEST(MemoryStream, RefusesBadSeeksAndAccessItLacks) {
    auto stream = MakeCom<MemoryStream>(std::vector<BYTE>{1, 2, 3});
    ULONGLONG pos = 0;
    // The stream holds three bytes, so this would land at -1.
    EXPECT_EQ(stream->Seek(-4, STREAM_SEEK_END, &pos), STG_E_INVALIDFUNCTION);
    // The lowest 64-bit value has no positive counterpart, so arithmetic that negates it would
    // overflow.
    EXPECT_EQ(stream->Seek(std::numeric_limits<LONGLONG>::min(), STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(0, 7, &pos), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos, 0u) << "failed seeks leave the position";

    // A huge position cannot be written at: a clear error, not a crash.
    ASSERT_EQ(stream->Seek(std::numeric_limits<LONGLONG>::max(), STREAM_SEEK_SET, nullptr), S_OK);
    // The seek itself is legal; the error comes when the buffer would have to grow to that
    // position.
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_MEDIUMFULL);

    auto buffer = std::make_shared<StreamBuffer>();
    auto readOnly = MakeCom<MemoryStream>(buffer, STGM_READ, u"ro");
    auto writeOnly = MakeCom<MemoryStream>(buffer, STGM_WRITE, u"wo");
    char c = 0;
    EXPECT_EQ(readOnly->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(writeOnly->Read(&c, 1, nullptr), STG_E_ACCESSDENIED);
    ASSERT_EQ(writeOnly->Write("x", 1, nullptr), S_OK);
    // The reader starts at 0 although the writer has moved to 1: they share bytes, not a position.
    ULONG got = 0;
    ASSERT_EQ(readOnly->Read(&c, 1, &got), S_OK);
    EXPECT_EQ(c, 'x') << "streams over one buffer see each other's bytes";
}

TEST(TaskMem, DuplicatesStringsWithATerminator) {
    LPWSTR copy = CoTaskMemDupString(u"Video");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"Video");
    CoTaskMemFree(copy);
    LPWSTR empty = CoTaskMemDupString(u"");
    // An empty string still gets its own allocation for the terminator, so it differs from a null
    // result.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], u'\0');
    CoTaskMemFree(empty);
    CoTaskMemFree(nullptr);
}

}  // namespace
}  // namespace vantaro
