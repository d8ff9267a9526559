// The sample grabber filter in a real graph ending in a null renderer, no window:
// the types it passes on, the pictures it keeps and hands to its callback at known
// positions of the frame-coded clip, one-shot, and its refusals.
#include "GrabberSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/grabber/NullRenderer.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GrabberInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace vantaro::test {
namespace {

constexpr LONGLONG kSecond = 10000000;
// The picture size of the colours clip. The byte counts expected and the place of the centre pixel
// are worked out from it.
constexpr int kWidth = 160, kHeight = 120;

// Records what the grabber hands over. Both callback forms end in Record, so a test can check
// either with the same code; the mutex lets the test read while frames may be arriving on another
// thread.
class Recorder : public ComObject<ISampleGrabberCB> {
public:
    struct Frame {
        double time;
        std::size_t size;
        std::uint32_t centre;  // for RGB32 frames
    };
    HRESULT SampleCB(double SampleTime, MediaSample* pSample) override {
        return Record(SampleTime, pSample->GetPointer(), pSample->GetSize());
    }
    HRESULT BufferCB(double SampleTime, BYTE* pBuffer, LONG BufferLen) override {
        return Record(SampleTime, pBuffer, static_cast<std::size_t>(BufferLen));
    }
    // Returns a copy made under the lock, so the caller can go through it while more frames are
    // added.
    std::vector<Frame> Frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    HRESULT Record(double time, const BYTE* data, std::size_t size) {
        std::uint32_t centre = 0;
        // The byte offset of the middle pixel: (60 * 160 + 80) * 4 = 38720 in a frame of 76800
        // bytes.
        const std::size_t at = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
        // Only a frame of exactly the RGB32 size is read; others, such as a 28800-byte I420 frame,
        // keep centre at 0.
        if (size == static_cast<std::size_t>(kWidth) * kHeight * 4) std::memcpy(&centre, data + at, 4);
        std::lock_guard lock(mutex_);
        frames_.push_back({time, size, centre});
        return S_OK;
    }
    std::mutex mutex_;
    std::vector<Frame> frames_;
};

// Holds one graph with the grabber in it, seen through several interfaces: filter and grabber are
// the same object, and control, seeking and events belong to graph. Build makes a new graph and
// grabber on each call, so buffering, one-shot and the callback have to be set again after it.
struct GrabberGraph : testing::Test {
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> filter;
    ComPtr<ISampleGrabber> grabber;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEvent> events;

    // The clip rendered through the grabber (asking `wish`) into a null renderer.
    void Build(const AM_MEDIA_TYPE* wish, bool withClock = true, const std::u16string& clip = ColoursClip()) {
        ASSERT_EQ(S_OK, CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()));
        ASSERT_EQ(S_OK, CoCreateInstanceAs(CLSID_SampleGrabber, filter.Put()));
        ASSERT_EQ(S_OK, filter.As(&grabber));
        // Has to come before RenderFile, because a connected grabber refuses a new type with
        // VFW_E_ALREADY_CONNECTED.
        ASSERT_EQ(S_OK, grabber->SetMediaType(wish));
        // Made for the grabber's output: the compressed stream may not end in it.
        auto null = MakeFilter<NullRenderer>(filter.Get());
        // Both filters are added before RenderFile, which tries filters already in the graph when
        // it connects the stream; that is how the grabber and its null renderer come to be used.
        ASSERT_EQ(S_OK, graph->AddFilter(filter.Get(), u"Grabber"));
        ASSERT_EQ(S_OK, graph->AddFilter(null.Get(), u"Null"));
        ASSERT_EQ(S_OK, graph->RenderFile(clip.c_str(), nullptr));
        ASSERT_EQ(S_OK, graph.As(&control));
        ASSERT_EQ(S_OK, graph.As(&seeking));
        ASSERT_EQ(S_OK, graph.As(&events));
        // Without a clock samples are not held back until their time, so tests that need the whole
        // clip do not wait for its real length.
        if (!withClock) {
            ComPtr<IMediaFilter> timing;
            ASSERT_EQ(S_OK, graph.As(&timing));
            ASSERT_EQ(S_OK, timing->SetSyncSource(nullptr));  // as fast as it goes
        }
    }
    // Paused at `seconds` once the frame there has arrived.
    void PauseAt(double seconds) {
        LONGLONG position = static_cast<LONGLONG>(seconds * kSecond);
        OAFilterState state{};
        // The result is not checked, since Pause may return S_FALSE while the change is still
        // under way; GetState below waits for it to finish.
        control->Pause();
        ASSERT_EQ(S_OK, seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                              AM_SEEKING_NoPositioning));
        ASSERT_EQ(S_OK, control->GetState(5000, &state));
        ASSERT_EQ(State_Paused, state);
    }
    // Waits up to 10 s for the run to end. The code starts at 0, so a run that times out does not
    // pass for EC_COMPLETE.
    LONG Completion() {
        LONG code = 0;
        events->WaitForCompletion(10000, &code);
        return code;
    }
    void TearDown() override {
        // The pointer is still null when Build failed before fetching it.
        if (control) control->Stop();
    }
};

// Names only the major type and the subtype, leaving size and format open. It owns no format
// block, so it needs no FreeMediaType.
AM_MEDIA_TYPE Wish(const GUID& subtype) {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    return mt;
}

TEST_F(GrabberGraph, KeepsThePictureAtEachPositionInTheAskedLayout) {
    struct Case {
        const char* name;
        GUID wish;
        GUID passed;
        std::size_t size;
    };
    // 160 * 120 = 19200 pixels: 76800 bytes at four each for RGB32, 28800 at one and a half for
    // I420.
    const std::size_t pixels = static_cast<std::size_t>(kWidth) * kHeight;
    const Case cases[] = {{"RGB32", MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB32, pixels * 4},
                          {"I420", MEDIASUBTYPE_I420, MEDIASUBTYPE_I420, pixels * 3 / 2},
                          {"unchanged", MEDIASUBTYPE_DecodedPicture, MEDIASUBTYPE_DecodedPicture, pixels * 3 / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AM_MEDIA_TYPE wish = Wish(c.wish);
        Build(&wish);
        // Buffering is off in a new grabber and must be on before the frames arrive that are to be
        // fetched.
        ASSERT_EQ(S_OK, grabber->SetBufferSamples(TRUE));
        AM_MEDIA_TYPE passed{};
        ASSERT_EQ(S_OK, grabber->GetConnectedMediaType(&passed));
        EXPECT_EQ(c.passed, passed.subtype) << DescribeMediaType(passed);
        auto format = ReadVideoFormat(passed);
        // Freed before the assertions that follow, because a failed ASSERT leaves the function at
        // once.
        FreeMediaType(passed);
        ASSERT_TRUE(format);
        EXPECT_EQ(kWidth, format->width);
        EXPECT_EQ(kHeight, format->height);

        // The last position goes back to the first second, so seeking backwards is covered too.
        for (double at : {0.5, 1.5, 2.5, 3.5, 0.2}) {
            SCOPED_TRACE(at);
            PauseAt(at);
            LONG size = 0;
            // A null buffer asks only for the size needed.
            ASSERT_EQ(S_OK, grabber->GetCurrentBuffer(&size, nullptr));
            ASSERT_EQ(static_cast<LONG>(c.size), size);
            // Rounded up to whole LONGs, so that the buffer is never shorter than size: 28800
            // bytes give 7200 elements.
            std::vector<LONG> buffer((static_cast<std::size_t>(size) + 3) / 4);
            ASSERT_EQ(S_OK, grabber->GetCurrentBuffer(&size, buffer.data()));
            SamplePtr sample;
            ASSERT_EQ(S_OK, grabber->GetCurrentSample(&sample));
            ASSERT_TRUE(sample->HasTime());
            if (c.passed == MEDIASUBTYPE_RGB32) {
                // One LONG holds one RGB32 pixel, so the middle one is element 60 * 160 + 80 =
                // 9680.
                const std::uint32_t centre = static_cast<std::uint32_t>(buffer[(kHeight / 2) * kWidth + kWidth / 2]);
                EXPECT_TRUE(Near(centre, ColourAt(at))) << std::hex << centre;
            }
        }
        // Stops this graph before the next case builds another.
        control->Stop();
    }
}

TEST_F(GrabberGraph, CallsBackForEveryFrameWithItsPosition) {
    // Method 0 delivers through SampleCB and 1 through BufferCB; both must give the same frames.
    for (LONG method : {0, 1}) {
        SCOPED_TRACE(method);
        AM_MEDIA_TYPE wish = Wish(MEDIASUBTYPE_RGB32);
        Build(&wish, false);
        auto recorder = MakeCom<Recorder>();
        ASSERT_EQ(S_OK, grabber->SetCallback(recorder.Get(), method));
        ASSERT_EQ(S_OK, control->Run());
        EXPECT_EQ(EC_COMPLETE, Completion());
        control->Stop();
        auto frames = recorder->Frames();
        // Every frame of 4 s at 25 a second, with none skipped or repeated.
        ASSERT_EQ(100u, frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Frame 37, for example, belongs at 37 / 25 = 1.48 s; 2 ms are allowed for rounding of
            // the time stamps.
            EXPECT_NEAR(static_cast<double>(i) / 25, frames[i].time, 0.002) << i;
            EXPECT_EQ(static_cast<std::size_t>(kWidth) * kHeight * 4, frames[i].size);
            // Half a frame is added so that a stamp rounded to just below a full second still
            // looks up the new colour.
            EXPECT_TRUE(Near(frames[i].centre, ColourAt(frames[i].time + 0.02))) << i << " " << std::hex << frames[i].centre;
        }
    }
}

// With one-shot on, a run must deliver a single frame and then complete by itself, although the
// clip goes on for more than a second after the start position.
TEST_F(GrabberGraph, OneShotEndsTheStreamAfterTheFirstFrame) {
    AM_MEDIA_TYPE wish = Wish(MEDIASUBTYPE_RGB32);
    Build(&wish, false);
    auto recorder = MakeCom<Recorder>();
    ASSERT_EQ(S_OK, grabber->SetOneShot(TRUE));
    ASSERT_EQ(S_OK, grabber->SetBufferSamples(TRUE));
    ASSERT_EQ(S_OK, grabber->SetCallback(recorder.Get(), 0));
    // 2.5 s, in the middle of the blue second.
    LONGLONG position = 2 * kSecond + kSecond / 2;
    ASSERT_EQ(S_OK, seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_EQ(EC_COMPLETE, Completion());
    auto frames = recorder->Frames();
    ASSERT_EQ(1u, frames.size());
    // The frame showing at 2.5 s: the one that starts within a frame before it.
    EXPECT_LE(frames[0].time, 2.5);
    // At 25 frames a second one frame lasts 0.04 s. Frame 62 starts at 62 / 25 = 2.48 s and is
    // still showing at 2.5 s, so it lies within the bounds.
    EXPECT_GT(frames[0].time, 2.5 - 0.04);
    EXPECT_TRUE(Near(frames[0].centre, 0x0000FF)) << std::hex << frames[0].centre;
    LONG size = 0;
    // The kept frame can still be fetched after the stream has ended.
    EXPECT_EQ(S_OK, grabber->GetCurrentBuffer(&size, nullptr));

    // A new run takes one more.
    control->Stop();
    position = kSecond / 2;
    ASSERT_EQ(S_OK, seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_EQ(EC_COMPLETE, Completion());
    frames = recorder->Frames();
    // The recorder keeps its frames between runs, so one more makes two, and the new one is red
    // from 0.5 s.
    ASSERT_EQ(2u, frames.size());
    EXPECT_TRUE(Near(frames[1].centre, 0xFF0000)) << std::hex << frames[1].centre;
}

// The first and the last frame are compared by byte count, once converted to RGB32 and once passed
// on as decoded, and the connected type must have followed the change by the end of the run.
TEST_F(GrabberGraph, FollowsAPictureSizeChangeInTheStream) {
    // 1 s at 320x240, then 1 s at 160x120.
    const std::string path = std::string(VANTARO_FIXTURE_DIR) + "/size_change.ts";
    for (const GUID& subtype : {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_DecodedPicture}) {
        AM_MEDIA_TYPE wish = Wish(subtype);
        Build(&wish, false, std::u16string(path.begin(), path.end()));
        auto recorder = MakeCom<Recorder>();
        ASSERT_EQ(S_OK, grabber->SetCallback(recorder.Get(), 1));
        ASSERT_EQ(S_OK, control->Run());
        EXPECT_EQ(EC_COMPLETE, Completion());
        control->Stop();
        auto frames = recorder->Frames();
        ASSERT_GE(frames.size(), 40u);
        // Counted per two pixels because the decoded layout takes one and a half bytes each. A
        // 320x240 frame is thus 307200 or 115200 bytes, a 160x120 one 76800 or 28800.
        const std::size_t perPixel = subtype == MEDIASUBTYPE_RGB32 ? 8 : 3;  // bytes per two pixels
        EXPECT_EQ(320u * 240 * perPixel / 2, frames.front().size);
        EXPECT_EQ(160u * 120 * perPixel / 2, frames.back().size);
        AM_MEDIA_TYPE passed{};
        ASSERT_EQ(S_OK, grabber->GetConnectedMediaType(&passed));
        auto format = ReadVideoFormat(passed);
        EXPECT_EQ(subtype, passed.subtype);
        FreeMediaType(passed);
        ASSERT_TRUE(format);
        EXPECT_EQ(160, format->width);
        EXPECT_EQ(120, format->height);
    }
}

TEST_F(GrabberGraph, RefusesWhatItCannotDo) {
    AM_MEDIA_TYPE wish = Wish(MEDIASUBTYPE_RGB32);
    Build(&wish);
    LONG size = 0;
    SamplePtr sample;
    // Even asking for the size is refused while buffering is off.
    EXPECT_EQ(VFW_E_WRONG_STATE, grabber->GetCurrentBuffer(&size, nullptr));  // not buffering
    EXPECT_EQ(VFW_E_WRONG_STATE, grabber->GetCurrentSample(&sample));
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, grabber->SetMediaType(&wish));
    // Only 0 and 1 name a callback method.
    EXPECT_EQ(E_INVALIDARG, grabber->SetCallback(nullptr, 2));
    EXPECT_EQ(E_POINTER, grabber->GetConnectedMediaType(nullptr));

    ASSERT_EQ(S_OK, grabber->SetBufferSamples(TRUE));
    PauseAt(1.5);
    // Far below the 76800 bytes of the frame kept, so the call must refuse rather than copy a
    // part.
    LONG small = 16;
    LONG buffer[4] = {};
    EXPECT_EQ(E_OUTOFMEMORY, grabber->GetCurrentBuffer(&small, buffer));

    // Audio is not a picture that can be converted, and a wish for audio takes no video.
    ComPtr<IBaseFilter> other;
    ComPtr<ISampleGrabber> audioOnly;
    ASSERT_EQ(S_OK, CoCreateInstanceAs(CLSID_SampleGrabber, other.Put()));
    ASSERT_EQ(S_OK, other.As(&audioOnly));
    AM_MEDIA_TYPE audio{};
    audio.majortype = MEDIATYPE_Audio;
    // Accepted because this second grabber is not connected; the refusal is expected only when a
    // type is offered to its input.
    ASSERT_EQ(S_OK, audioOnly->SetMediaType(&audio));
    ComPtr<IPin> in;
    ASSERT_EQ(S_OK, other->FindPin(u"Input", in.Put()));
    AM_MEDIA_TYPE video{};
    // Borrows the complete video type on which the first grabber is connected and offers it to the
    // second one.
    ASSERT_EQ(S_OK, grabber->GetConnectedMediaType(&video));
    // Compared with S_OK itself, since QueryAccept may refuse with S_FALSE, which SUCCEEDED would
    // count as success.
    EXPECT_NE(S_OK, in->QueryAccept(&video));
    FreeMediaType(video);
}

}  // namespace
}  // namespace vantaro::test
