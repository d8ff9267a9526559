// IMediaSeeking on the source: positions, capabilities and seeking while
// stopped, paused and running.
#include "ChainHelpers.h"
#include "TestSink.h"
#include "platform/dshow/base/MakeFilter.h"
#include "tests/support/RunProgram.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;
// Times here are in 100 ns units, so one second is 10,000,000 and the 400000 used below is 40 ms,
// one picture at 25 fps.
constexpr LONGLONG kSecond = 10000000;

// Builds source, decoder and sink for each test and drives seeks through the source's own
// interface. chain is declared last, so it is destroyed first, while the filter pointers above it
// still hold their references.
struct SeekFixture : testing::Test {
    ComPtr<FFmpegSource> source = MakeFilter<FFmpegSource>();
    ComPtr<FFmpegVideoDecoder> decoder = MakeFilter<FFmpegVideoDecoder>();
    ComPtr<TestSink> sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_I420});
    ComPtr<IMediaSeeking> seeking;
    Chain chain;

    // Load has to come first because the source has no pins to look up until a file is open. A
    // failed ASSERT here makes gtest skip the test body, so the tests can use seeking without
    // checking it.
    void SetUp() override {
        ASSERT_EQ(S_OK, source->Load(WidePath(FixturePath("bench_640x480.mp4")).c_str(), nullptr));
        chain.Add(source.Get());
        chain.Add(decoder.Get());
        chain.Add(sink.Get());
        ASSERT_EQ(S_OK, chain.Connect(PinNamed(source.Get(), u"Video").Get(), PinNamed(decoder.Get(), u"Input").Get()));
        ASSERT_EQ(S_OK, chain.Connect(PinNamed(decoder.Get(), u"Output").Get(), sink->Input()));
        ASSERT_EQ(S_OK, source->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
    }

    // Moves only the current position; NoPositioning leaves the stop position alone and lets its
    // pointer be null. The parameter is a by-value copy, so the caller's value stays as it was
    // even if the call writes to it.
    HRESULT SeekTo(LONGLONG position) {
        return seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
};

TEST_F(SeekFixture, CapabilitiesDurationAndTimeFormat) {
    DWORD caps = 0;
    ASSERT_EQ(S_OK, seeking->GetCapabilities(&caps));
    DWORD expected = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                     AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    EXPECT_EQ(expected, caps);
    // Asks for one supported and one unsupported capability. S_FALSE means only part of the
    // request is met, and the mask is cut down to that part, so ask comes back with the
    // absolute-seek bit alone.
    DWORD ask = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanPlayBackwards;
    EXPECT_EQ(S_FALSE, seeking->CheckCapabilities(&ask));
    EXPECT_EQ(static_cast<DWORD>(AM_SEEKING_CanSeekAbsolute), ask);

    LONGLONG duration = 0, stop = 0, current = -1;
    ASSERT_EQ(S_OK, seeking->GetDuration(&duration));
    EXPECT_NEAR(10.0, static_cast<double>(duration) / kSecond, 0.1);
    ASSERT_EQ(S_OK, seeking->GetPositions(&current, &stop));
    EXPECT_EQ(0, current);
    EXPECT_EQ(duration, stop);
    EXPECT_EQ(S_OK, seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME));
    // The query answers an unsupported format with S_FALSE, which still counts as success, while
    // the setter must refuse the same GUID with a failure code.
    GUID other = MakeGuid("{7B785570-8C82-11CF-BC0C-00AA00AC74F6}");
    EXPECT_EQ(S_FALSE, seeking->IsFormatSupported(&other));
    EXPECT_EQ(E_INVALIDARG, seeking->SetTimeFormat(&other));
    // Sample times are divided by the rate, so zero has no meaning, and a negative rate would need
    // the backwards playback that the capabilities leave out.
    EXPECT_EQ(E_INVALIDARG, seeking->SetRate(0.0));
    EXPECT_EQ(E_INVALIDARG, seeking->SetRate(-1.0));
}

TEST_F(SeekFixture, PositionsAreClampedAndReturned) {
    // Both values lie outside the file: -5 s must become 0 and 99 s must become the duration of
    // about 10 s. ReturnTime makes the call write the adjusted values back into these variables,
    // which is what the checks read.
    LONGLONG current = -5 * kSecond;
    LONGLONG stop = 99 * kSecond;
    ASSERT_EQ(S_OK, seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &stop,
                                          AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime));
    EXPECT_EQ(0, current);
    LONGLONG duration = 0;
    seeking->GetDuration(&duration);
    EXPECT_EQ(duration, stop);
    // A relative move adds to the position left by the call above: 0 + 2 s = 2 s. Without
    // ReturnTime, step itself is not the result, so the position is read back separately.
    LONGLONG step = 2 * kSecond;
    ASSERT_EQ(S_OK, seeking->SetPositions(&step, AM_SEEKING_RelativePositioning, nullptr, AM_SEEKING_NoPositioning));
    seeking->GetCurrentPosition(&current);
    EXPECT_EQ(2 * kSecond, current);
    // A null pointer is an error only when its flag asks for positioning; the call above passes a
    // null stop with NoPositioning and succeeds.
    EXPECT_EQ(E_POINTER, seeking->SetPositions(nullptr, AM_SEEKING_AbsolutePositioning, nullptr, 0));
}

TEST_F(SeekFixture, SeekWhileStoppedStartsTheNextRunThere) {
    ASSERT_EQ(S_OK, SeekTo(8 * kSecond));
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(sink->WaitForEndOfStream(60s));
    auto frames = sink->Samples();
    EXPECT_NEAR(50.0, static_cast<double>(frames.size()), 2.0);  // the last 2 s at 25 fps
    ASSERT_FALSE(frames.empty());
    // Sample times count from the seek point and not from the start of the file, so the first
    // picture is near 0 and not near 8 s. The bound of -1 leaves room for one 100 ns unit of
    // rounding.
    EXPECT_GE(frames.front().start, -1);  // pictures before the seek point are not shown
    EXPECT_LT(frames.front().start, 400000);
    ASSERT_FALSE(sink->Segments().empty());
    // The segment start carries the absolute position; adding a sample's time to it gives the
    // place in the file.
    EXPECT_EQ(8 * kSecond, sink->Segments().front());
}

TEST_F(SeekFixture, SeekWhilePausedFlushesAndShowsTheNewPosition) {
    ASSERT_TRUE(SUCCEEDED(chain.Pause()));
    // Waiting for a sample makes sure that data is already flowing, so the seek has something to
    // flush.
    ASSERT_TRUE(sink->WaitForSamples(1, 30s));
    ASSERT_EQ(S_OK, SeekTo(5 * kSecond));
    // The flush has reached the sink by the time SetPositions returns; what
    // comes after it belongs to the new segment.
    EXPECT_EQ(1, sink->Flushes());
    // The sink keeps its old records across a flush and notes how many there were. If 3 samples
    // came before it, before is 3, the wait is for 4 in total, and index 3 is the first sample of
    // the new segment.
    std::size_t before = sink->SamplesAtFlush();
    ASSERT_TRUE(sink->WaitForSamples(before + 1, 30s));
    auto first = sink->Samples()[before];
    EXPECT_TRUE(first.discontinuity);
    EXPECT_NEAR(0.0, static_cast<double>(first.start) / kSecond, 0.05);
    EXPECT_EQ(5 * kSecond, sink->Segments().back());
    LONGLONG current = 0;
    seeking->GetCurrentPosition(&current);
    // Only a lower bound can be checked, since the position may already have moved past the target
    // while the stream refills.
    EXPECT_GE(current, 5 * kSecond);
}

TEST_F(SeekFixture, SeekWhileRunningRestartsTheStreamAtTheNewPosition) {
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(sink->WaitForSamples(5, 30s));
    ASSERT_EQ(S_OK, SeekTo(9 * kSecond));
    EXPECT_EQ(1, sink->Flushes());
    ASSERT_TRUE(sink->WaitForEndOfStream(60s));
    // After the flush only the last second arrives, starting again near 0.
    auto segments = sink->Segments();
    // One segment comes from the start of the run and one from the seek.
    ASSERT_EQ(2u, segments.size());
    EXPECT_EQ(9 * kSecond, segments.back());
    auto frames = sink->Samples();
    // The search skips the first record because the start of a run may be marked as a
    // discontinuity too. The wait for 5 samples above guarantees that begin() + 1 is a valid
    // iterator.
    auto restart = std::find_if(frames.begin() + 1, frames.end(), [](auto& r) { return r.discontinuity; });
    ASSERT_NE(frames.end(), restart);
    EXPECT_NEAR(25.0, static_cast<double>(frames.end() - restart), 2.0);
    EXPECT_LT(restart->start, 400000);
}

TEST_F(SeekFixture, StopKeepsThePositionReached) {
    ASSERT_EQ(S_OK, SeekTo(3 * kSecond));
    ASSERT_EQ(S_OK, chain.Run());
    // Ten pictures at 25 fps are 0.4 s of media, enough for the position to have left the 3 s mark
    // before the stop.
    ASSERT_TRUE(sink->WaitForSamples(10, 30s));
    chain.Stop();
    LONGLONG current = 0;
    seeking->GetCurrentPosition(&current);
    EXPECT_GT(current, 3 * kSecond);
    EXPECT_LE(current, 10 * kSecond);
}

TEST_F(SeekFixture, RateDividesSampleTimes) {
    ASSERT_EQ(S_OK, seeking->SetRate(2.0));
    double rate = 0;
    seeking->GetRate(&rate);
    EXPECT_EQ(2.0, rate);
    ASSERT_EQ(S_OK, SeekTo(8 * kSecond));
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(sink->WaitForEndOfStream(60s));
    auto frames = sink->Samples();
    ASSERT_GT(frames.size(), 40u);
    // The last picture starts about 1.96 s after the seek point; at rate 2 its time stamp becomes
    // about 0.98 s, within the 0.1 s tolerance.
    EXPECT_NEAR(1.0, static_cast<double>(frames.back().start) / kSecond, 0.1);  // 2 s of media in 1 s
}

// A transport stream whose time stamps start late (as broadcast recordings do)
// and with a key picture twice a second: a seek to the middle restarts from the
// key picture before the target, not from the start of the file.
TEST(LateStartSeekTest, SeekRestartsNearTheTargetInAFileThatStartsLate) {
    constexpr LONGLONG kKeyInterval = kSecond / 2;  // -g 12 at 24 fps
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::string file = ::testing::TempDir() + "/late_start_" + std::to_string(getpid()) + ".ts";
    auto made = RunProgram("/usr/bin/env", {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc2=size=160x120:rate=24:duration=30", "-c:v", "mpeg2video",
                                            "-g", "12", "-bf", "0", "-output_ts_offset", "3000", file});
    ASSERT_EQ(0, made.exitCode) << made.err;
    // Deletes the file on every way out of the test, including the early return of a failed
    // ASSERT. It is declared before the source, so it is destroyed after it.
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } remove{file};

    auto source = MakeFilter<FFmpegSource>();
    // The sink takes the coded packets straight from the source. With no decoder to drop pictures
    // ahead of the target, the first sample shows where reading really resumed.
    auto sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_CodecPacket});
    Chain chain;
    ASSERT_EQ(S_OK, source->Load(WidePath(file).c_str(), nullptr));
    chain.Add(source.Get());
    chain.Add(sink.Get());
    ASSERT_EQ(S_OK, chain.Connect(PinNamed(source.Get(), u"Video").Get(), sink->Input()));
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, source->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, seeking->GetDuration(&duration));
    // The 3000 s offset must not count: the duration is the 30 s of content, not 3030 s.
    ASSERT_NEAR(30.0, static_cast<double>(duration) / kSecond, 0.5);

    ASSERT_TRUE(SUCCEEDED(chain.Pause()));
    ASSERT_TRUE(sink->WaitForSamples(1, 30s));
    // 15.25 s lies midway between the key pictures at 15.0 s and 15.5 s, so a correct restart puts
    // the first packet at about -0.25 s.
    LONGLONG target = 15 * kSecond + kSecond / 4;  // between two key pictures
    ASSERT_EQ(S_OK, seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    std::size_t before = sink->SamplesAtFlush();
    ASSERT_TRUE(sink->WaitForSamples(before + 1, 30s));
    // Sample times count from the target: the first packet of the new segment
    // is at most about one key-picture interval before it.
    auto first = sink->Samples()[before];
    ASSERT_TRUE(first.hasTime);
    EXPECT_TRUE(first.discontinuity);
    // The accepted range is -0.6 s to +0.1 s, one key interval plus 0.1 s of slack. Restarting
    // from the beginning of the file would give about -15.25 s and fail.
    EXPECT_GE(first.start, -(kKeyInterval + kSecond / 10));
    EXPECT_LE(first.start, kSecond / 10);
    // The segment starts at the exact target asked for, not at the earlier key picture; the
    // negative sample time covers the difference.
    EXPECT_EQ(target, sink->Segments().back());
}

}  // namespace
}  // namespace vantaro::test
