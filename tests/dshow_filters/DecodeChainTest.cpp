// Source → decoders → test sinks, run by hand without a clock: what arrives.
#include "ChainHelpers.h"
#include "TestSink.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// Plays fixture files through the real source and decoders and checks what reaches the recording
// sinks. Build loads a file, adds its filters to the chain upstream first and connects them pin by
// pin; a test then runs the chain, waits on a sink and inspects its records. Build must come
// before any use of videoSink, which is null until then. The chain is declared last and so
// destroyed first, while the graph it holds by raw pointer still exists.
struct DecodeFixture : testing::Test {
    ComPtr<TestGraph> graph = MakeCom<TestGraph>();
    ComPtr<FFmpegSource> source = MakeFilter<FFmpegSource>();
    ComPtr<FFmpegVideoDecoder> video = MakeFilter<FFmpegVideoDecoder>();
    ComPtr<FFmpegAudioDecoder> audio = MakeFilter<FFmpegAudioDecoder>();
    ComPtr<TestSink> videoSink;
    ComPtr<TestSink> audioSink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_PCM});
    Chain chain{graph.Get()};

    // Loads file and connects its video (to a sink taking videoTypes) and audio streams.
    void Build(const std::string& file, std::vector<GUID> videoTypes = {MEDIASUBTYPE_I420}) {
        // Made here and not as a member initialiser, because each test chooses the subtypes the
        // sink accepts.
        videoSink = MakeFilter<TestSink>(std::move(videoTypes));
        ASSERT_EQ(S_OK, source->Load(WidePath(FixturePath(file)).c_str(), nullptr));
        chain.Add(source.Get());
        // A file without a video stream yields a null pin, so decoder and sink stay out of the
        // chain; videoSink then exists but never receives anything.
        if (auto out = PinNamed(source.Get(), u"Video")) {
            chain.Add(video.Get());
            chain.Add(videoSink.Get());
            // The decoder's input goes first: its output has no types to offer until the input is
            // connected.
            ASSERT_EQ(S_OK, chain.Connect(out.Get(), PinNamed(video.Get(), u"Input").Get()));
            ASSERT_EQ(S_OK, chain.Connect(PinNamed(video.Get(), u"Output").Get(), videoSink->Input()));
        }
        if (auto out = PinNamed(source.Get(), u"Audio")) {
            chain.Add(audio.Get());
            chain.Add(audioSink.Get());
            ASSERT_EQ(S_OK, chain.Connect(out.Get(), PinNamed(audio.Get(), u"Input").Get()));
            ASSERT_EQ(S_OK, chain.Connect(PinNamed(audio.Get(), u"Output").Get(), audioSink->Input()));
        }
    }
};

// Starts must rise strictly, while a sample may have zero length. A missing time ends the check,
// since the comparisons would mean nothing. An empty list passes, so callers check the count
// themselves.
void ExpectIncreasingTimes(const std::vector<TestSink::Record>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(samples[i].hasTime) << "sample " << i;
        EXPECT_LE(samples[i].start, samples[i].stop) << "sample " << i;
        if (i > 0) {
            EXPECT_GT(samples[i].start, samples[i - 1].start) << "sample " << i;
        }
    }
}

TEST_F(DecodeFixture, VideoAndAudioArriveInOrderUntilEndOfStream) {
    Build("av.mp4");
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(videoSink->WaitForEndOfStream(60s));
    ASSERT_TRUE(audioSink->WaitForEndOfStream(60s));

    auto frames = videoSink->Samples();
    EXPECT_NEAR(75.0, static_cast<double>(frames.size()), 2.0);  // 3 s at 25 fps
    ExpectIncreasingTimes(frames);
    EXPECT_TRUE(frames.front().discontinuity);
    // 400000 units of 100 ns are 40 ms, one frame at 25 fps, so the first picture must start
    // within the first frame's slot.
    EXPECT_LT(frames.front().start, 400000);
    // I420 is a full luma plane plus two quarter-size chroma planes: 307200 + 2 * 76800 = 460800
    // bytes.
    for (auto& f : frames) EXPECT_EQ(640u * 480u * 3u / 2u, f.size);

    auto blocks = audioSink->Samples();
    ASSERT_FALSE(blocks.empty());
    ExpectIncreasingTimes(blocks);
    REFERENCE_TIME audioEnd = blocks.back().stop;
    // Times count 100 ns units, so 1e7 of them make a second: a stop of 30000000 gives 3.0.
    EXPECT_NEAR(3.0, audioEnd / 1e7, 0.2);
    for (std::size_t i = 1; i < blocks.size(); ++i)  // no gaps between blocks of sound
        EXPECT_NEAR(static_cast<double>(blocks[i - 1].stop), static_cast<double>(blocks[i].start), 1000.0);
    EXPECT_EQ(1, videoSink->EndOfStreams());
    // Both streams have ended, so a zero wait is enough to look for an abort already posted.
    EXPECT_FALSE(graph->WaitForEvent(EC_ERRORABORT, 0ms));
}

TEST_F(DecodeFixture, DecoderOffersItsOwnLayoutThenI420ThenRgb32AtNativeSize) {
    Build("video.mp4", {MEDIASUBTYPE_RGB32});
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, PinNamed(video.Get(), u"Output")->EnumMediaTypes(types.Put()));
    AM_MEDIA_TYPE* mt[4] = {};
    ULONG got = 0;
    // Asking for four when three exist makes Next return S_FALSE, which also proves that the list
    // ends there. All three are listed although the connection has already settled on RGB32.
    EXPECT_EQ(S_FALSE, types->Next(4, mt, &got));
    ASSERT_EQ(3u, got);
    EXPECT_EQ(MEDIASUBTYPE_DecodedPicture, mt[0]->subtype);
    EXPECT_EQ(MEDIASUBTYPE_I420, mt[1]->subtype);
    EXPECT_EQ(MEDIASUBTYPE_RGB32, mt[2]->subtype);
    // The decoder's own layout says what it is and what its colours mean.
    ASSERT_EQ(FORMAT_VideoInfo2, mt[0]->formattype);
    // The picture info lies directly behind the header in one format block, so the size is checked
    // before either is read through a cast.
    ASSERT_EQ(sizeof(VIDEOINFOHEADER2) + sizeof(VIDEO_PICTURE_INFO), mt[0]->cbFormat);
    auto* own = reinterpret_cast<VIDEOINFOHEADER2*>(mt[0]->pbFormat);
    // 320 by 240 with square pixels reduces to 4:3.
    EXPECT_EQ(4u, own->dwPictAspectRatioX);
    EXPECT_EQ(3u, own->dwPictAspectRatioY);
    auto* info = reinterpret_cast<VIDEO_PICTURE_INFO*>(mt[0]->pbFormat + sizeof(VIDEOINFOHEADER2));
    EXPECT_EQ(0, info->pixelFormat) << "4:2:0, 8 bits";
    EXPECT_EQ(6, info->colorMatrix) << "untagged SD: BT.601";
    EXPECT_EQ(1, info->colorRange) << "limited";
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt[2]->pbFormat);
    EXPECT_EQ(320, vih->bmiHeader.biWidth);
    // A negative height marks a top-down picture, with the first row in memory at the top.
    EXPECT_EQ(-240, vih->bmiHeader.biHeight);
    EXPECT_EQ(400000, vih->AvgTimePerFrame);
    // The caller owns each type that Next returned. own, info and vih point into these blocks, so
    // freeing waits until their last use.
    for (ULONG i = 0; i < got; ++i) DeleteMediaType(mt[i]);

    // The sink takes RGB32 only, so that is what the connection agreed on.
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(videoSink->WaitForEndOfStream(60s));
    SamplePtr first = videoSink->FirstSample();
    ASSERT_TRUE(first);
    ASSERT_EQ(320u * 240u * 4u, first->GetSize());
    // testsrc's picture is not blank: the pixels differ across the frame.
    const BYTE* p = first->GetPointer();
    bool varied = false;
    // Compares the first two bytes of each 4-byte pixel with those of pixel 0 and stops at the
    // first difference.
    for (std::size_t i = 4; i < first->GetSize() && !varied; i += 4) varied = p[i] != p[0] || p[i + 1] != p[1];
    EXPECT_TRUE(varied);
}

TEST_F(DecodeFixture, OddSizedPictureHasRoundedUpChromaPlanes) {
    Build("video_odd444.mkv");
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(videoSink->WaitForEndOfStream(60s));
    auto frames = videoSink->Samples();
    ASSERT_FALSE(frames.empty());
    // Half of each odd side rounds up: 181x97 luma with two 91x49 chroma planes is 17557 + 8918 =
    // 26475 bytes. Rounding down to 90x48 would give 26197.
    EXPECT_EQ(181u * 97u + 2u * 91u * 49u, frames.front().size);
    ExpectIncreasingTimes(frames);
}

TEST_F(DecodeFixture, SizeChangeInStreamIsAnnouncedOnTheSampleAndToTheGraph) {
    Build("size_change.ts");
    ASSERT_EQ(S_OK, chain.Run());
    ASSERT_TRUE(videoSink->WaitForEndOfStream(60s));
    auto event = graph->WaitForEvent(EC_VIDEO_SIZE_CHANGED, 1s);
    ASSERT_TRUE(event);
    // The new size is packed into one parameter, width in the low 16 bits and height above: 160 +
    // 120 * 65536 = 7864480.
    EXPECT_EQ(160, event->param1 & 0xFFFF);
    EXPECT_EQ(120, (event->param1 >> 16) & 0xFFFF);
    auto frames = videoSink->Samples();
    // The first record flagged with a type change must already have the new size, 28800 bytes
    // against 115200 before it.
    auto changed = std::find_if(frames.begin(), frames.end(), [](auto& r) { return r.typeChange; });
    ASSERT_NE(frames.end(), changed);
    EXPECT_EQ(160u * 120u * 3u / 2u, changed->size);
    EXPECT_EQ(320u * 240u * 3u / 2u, frames.front().size);
}

TEST_F(DecodeFixture, AudioOnlyFileHasOneAudioPinAndPlaysToTheEnd) {
    Build("audio.mp3");
    EXPECT_FALSE(PinNamed(source.Get(), u"Video"));
    ASSERT_EQ(S_OK, chain.Run());
    // Only the audio branch was built, so the video sink would never see an end of stream.
    ASSERT_TRUE(audioSink->WaitForEndOfStream(60s));
    auto blocks = audioSink->Samples();
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(2.0, blocks.back().stop / 1e7, 0.1);
}

TEST_F(DecodeFixture, StopWhileStreamingEndsPromptlyAndRunsAgain) {
    Build("bench_640x480.mp4");
    ASSERT_EQ(S_OK, chain.Run());
    // Ten samples show that data is flowing, so the stop below lands in mid-stream.
    ASSERT_TRUE(videoSink->WaitForSamples(10, 30s));
    chain.Stop();
    // Emptied so that the next wait counts samples of the second run; those of the first would
    // satisfy it at once.
    videoSink->Clear();
    ASSERT_EQ(S_OK, chain.Run());  // continues from where it stopped
    ASSERT_TRUE(videoSink->WaitForSamples(5, 30s));
    chain.Stop();
}

}  // namespace
}  // namespace vantaro::test
