// The streaming framework's connection rules, seen through our filters.
#include "ChainHelpers.h"
#include "TestSink.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/SampleQueue.h"
#include "platform/dshow/filters/audio_output/AudioRenderer.h"
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

struct ConnectionFixture : testing::Test {
    ComPtr<FFmpegSource> source = MakeFilter<FFmpegSource>();
    ComPtr<FFmpegVideoDecoder> decoder = MakeFilter<FFmpegVideoDecoder>();
    ComPtr<IPin> sourceOut;
    ComPtr<IPin> decoderIn;
    void SetUp() override {
        ASSERT_EQ(S_OK, source->Load(WidePath(FixturePath("video.mp4")).c_str(), nullptr));
        sourceOut = PinNamed(source.Get(), u"Video");
        decoderIn = PinNamed(decoder.Get(), u"Input");
        ASSERT_TRUE(sourceOut && decoderIn);
    }
    void TearDown() override {
        source->Stop();
        decoder->Stop();
        if (sourceOut) sourceOut->Disconnect();
        if (decoderIn) decoderIn->Disconnect();
    }
};

TEST_F(ConnectionFixture, UnconnectedPinsSayNotConnected) {
    ComPtr<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, sourceOut->ConnectedTo(peer.Put()));
    EXPECT_FALSE(peer);
    AM_MEDIA_TYPE mt{};
    EXPECT_EQ(VFW_E_NOT_CONNECTED, decoderIn->ConnectionMediaType(&mt));
    // Having nothing to break is not an error: S_FALSE is a success code.
    EXPECT_EQ(S_FALSE, decoderIn->Disconnect());
}

TEST_F(ConnectionFixture, ConnectionIsVisibleFromBothEndsAndUndone) {
    ASSERT_EQ(S_OK, sourceOut->Connect(decoderIn.Get(), nullptr));
    ComPtr<IPin> peer;
    ASSERT_EQ(S_OK, decoderIn->ConnectedTo(peer.Put()));
    EXPECT_EQ(sourceOut.Get(), peer.Get());
    AM_MEDIA_TYPE mt{};
    ASSERT_EQ(S_OK, decoderIn->ConnectionMediaType(&mt));
    EXPECT_EQ(MEDIASUBTYPE_CodecPacket, mt.subtype);
    // The caller owns the format block inside the type it was given. The structure is a local
    // variable, so only its contents are freed.
    FreeMediaType(mt);
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, sourceOut->Connect(decoderIn.Get(), nullptr));

    // Each end is disconnected on its own: after the output pin lets go, the input pin still has a
    // connection to give up, and therefore also returns S_OK.
    ASSERT_EQ(S_OK, sourceOut->Disconnect());
    ASSERT_EQ(S_OK, decoderIn->Disconnect());
    EXPECT_EQ(VFW_E_NOT_CONNECTED, decoderIn->ConnectedTo(peer.Put()));
}

// The filter whose pin is called is the one that has to be stopped: the source is paused for the
// refused Connect, the decoder for the refused Disconnect.
TEST_F(ConnectionFixture, ConnectingOrDisconnectingNeedsAStoppedFilter) {
    ASSERT_TRUE(SUCCEEDED(source->Pause()));
    EXPECT_EQ(VFW_E_NOT_STOPPED, sourceOut->Connect(decoderIn.Get(), nullptr));
    source->Stop();
    ASSERT_EQ(S_OK, sourceOut->Connect(decoderIn.Get(), nullptr));
    ASSERT_TRUE(SUCCEEDED(decoder->Pause()));
    EXPECT_EQ(VFW_E_NOT_STOPPED, decoderIn->Disconnect());
    decoder->Stop();
}

TEST_F(ConnectionFixture, WrongDirectionAndWrongTypeAreRefused) {
    EXPECT_EQ(VFW_E_INVALID_DIRECTION, decoderIn->Connect(sourceOut.Get(), nullptr));
    ComPtr<IPin> decoderOut = PinNamed(decoder.Get(), u"Output");
    EXPECT_EQ(VFW_E_INVALID_DIRECTION, sourceOut->Connect(decoderOut.Get(), nullptr));
    // Compressed video into an audio decoder.
    auto audio = MakeFilter<FFmpegAudioDecoder>();
    EXPECT_TRUE(FAILED(sourceOut->Connect(PinNamed(audio.Get(), u"Input").Get(), nullptr)));
    // A decoder output has no types to offer before its input is connected.
    auto sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_I420});
    EXPECT_EQ(VFW_E_NO_ACCEPTABLE_TYPES, decoderOut->Connect(sink->Input(), nullptr));
}

TEST_F(ConnectionFixture, PartialTypeChoosesAmongOfferedTypes) {
    ASSERT_EQ(S_OK, sourceOut->Connect(decoderIn.Get(), nullptr));
    auto sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_I420, MEDIASUBTYPE_RGB32});
    ComPtr<IPin> decoderOut = PinNamed(decoder.Get(), u"Output");
    AM_MEDIA_TYPE wish{};
    wish.majortype = MEDIATYPE_Video;
    wish.subtype = MEDIASUBTYPE_RGB32;
    ASSERT_EQ(S_OK, decoderOut->Connect(sink->Input(), &wish));
    EXPECT_EQ(MEDIASUBTYPE_RGB32, static_cast<PinBase*>(sink->Input())->MediaType().subtype);
    EXPECT_EQ(S_OK, decoderOut->Disconnect());
    EXPECT_EQ(S_OK, sink->Input()->Disconnect());
}

TEST(FilterBase, JoinFilterGraphKeepsTheNameButNoReference) {
    auto graph = MakeCom<TestGraph>();
    auto sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_PCM});
    ULONG before = graph->AddRef() - 1;
    graph->Release();
    ASSERT_EQ(S_OK, sink->JoinFilterGraph(graph.Get(), u"My Sink"));
    ULONG after = graph->AddRef() - 1;
    graph->Release();
    EXPECT_EQ(before, after);

    FILTER_INFO info;
    ASSERT_EQ(S_OK, sink->QueryFilterInfo(&info));
    EXPECT_EQ(std::u16string(u"My Sink"), std::u16string(info.achName));
    EXPECT_EQ(static_cast<IFilterGraph*>(graph.Get()), info.pGraph);
    info.pGraph->Release();

    sink->NotifyEvent(0x42, 1, 2);
    ASSERT_EQ(1u, graph->Events().size());
    EXPECT_EQ(0x42, graph->Events()[0].code);

    ASSERT_EQ(S_OK, sink->JoinFilterGraph(nullptr, nullptr));
    ASSERT_EQ(S_OK, sink->QueryFilterInfo(&info));
    EXPECT_EQ(nullptr, info.pGraph);
    sink->NotifyEvent(0x43, 0, 0);  // dropped: in no graph
    EXPECT_EQ(1u, graph->Events().size());
}

TEST(FilterBase, RendererPausesIntermediateUntilItsFirstSample) {
    auto renderer = MakeFilter<AudioRenderer>();
    auto decoder = MakeFilter<FFmpegAudioDecoder>();
    auto source = MakeFilter<FFmpegSource>();
    ASSERT_EQ(S_OK, source->Load(WidePath(FixturePath("audio.wav")).c_str(), nullptr));
    Chain chain;
    chain.Add(source.Get());
    chain.Add(decoder.Get());
    chain.Add(renderer.Get());
    ASSERT_EQ(S_OK, chain.Connect(PinNamed(source.Get(), u"Audio").Get(), PinNamed(decoder.Get(), u"Input").Get()));
    ASSERT_EQ(S_OK, chain.Connect(PinNamed(decoder.Get(), u"Output").Get(), PinNamed(renderer.Get(), u"Audio Input").Get()));

    // Only the renderer paused: nothing flows, it stays intermediate.
    EXPECT_EQ(S_FALSE, renderer->Pause());
    FILTER_STATE state = State_Stopped;
    EXPECT_EQ(VFW_S_STATE_INTERMEDIATE, renderer->GetState(50, &state));
    EXPECT_EQ(State_Paused, state);
    // The rest pauses too: the first sample arrives and completes the pause.
    ASSERT_TRUE(SUCCEEDED(chain.Pause()));
    EXPECT_EQ(S_OK, renderer->GetState(10000, &state));
    EXPECT_EQ(State_Paused, state);
    chain.Stop();
    EXPECT_EQ(S_OK, renderer->GetState(0, &state));
    EXPECT_EQ(State_Stopped, state);
}

// Takes a queue of two places through its whole life: closed, open, full, flushed, resumed and
// closed again.
TEST(SampleQueueTest, BoundedFlushAndClose) {
    SampleQueue queue(2);
    StreamItem item;
    EXPECT_EQ(SampleQueue::PushResult::Refused, queue.Push(item));  // closed until opened
    queue.Open();
    EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(item));
    EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(item));
    // Both places are taken, so a push with a time limit gives up after 10 ms. ForcePush ignores
    // the limit and brings the size to 3.
    EXPECT_EQ(SampleQueue::PushResult::TimedOut, queue.Push(item, 10ms));
    EXPECT_EQ(SampleQueue::PushResult::Queued, queue.ForcePush(item));
    EXPECT_EQ(3u, queue.Size());

    // This push has no time limit and waits on the full queue. If Flush happens to run before the
    // thread gets there, the push is refused all the same, because a flushed queue takes nothing
    // until Resume; the result does not depend on the order.
    std::thread producer([&] { EXPECT_EQ(SampleQueue::PushResult::Refused, queue.Push(item)); });
    queue.Flush();  // releases the waiting producer and empties the queue
    producer.join();
    EXPECT_EQ(0u, queue.Size());
    EXPECT_EQ(SampleQueue::PushResult::Refused, queue.Push(item));
    queue.Resume();
    EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(item));

    // Popping empties the queue but leaves it busy: the item counts as being worked on until
    // ItemDone.
    ASSERT_TRUE(queue.Pop());
    EXPECT_TRUE(queue.Busy());
    queue.ItemDone();
    EXPECT_FALSE(queue.Busy());
    // The queue is empty, so Pop waits until Close releases it with nothing. If Close comes first,
    // the result is the same.
    std::thread consumer([&] { EXPECT_FALSE(queue.Pop()); });
    queue.Close();
    consumer.join();
}

// A producer that found the queue full is not woken for every free place but when half of the four
// are free. The size goes from 4 to 3 with one Pop, back to 4 with the timed push, then to 3 and 2
// with the last two; at 2 the producer wakes and adds its item, which makes the final 3.
TEST(SampleQueueTest, AWaitingProducerGoesOnOnceHalfTheQueueIsTaken) {
    SampleQueue queue(4);
    queue.Open();
    StreamItem item;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(SampleQueue::PushResult::Queued, queue.Push(item));
    std::atomic<bool> pushing{false}, pushed{false};
    std::thread producer([&] {
        pushing = true;
        EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(item));
        pushed = true;
    });
    // The producer is running (however long its start took on a busy machine) and,
    // a moment later, waits on the full queue.
    while (!pushing) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed);
    ASSERT_TRUE(queue.Pop());
    queue.ItemDone();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed) << "one place free: the producer sleeps on";
    // One arriving while there is room queues at once; only one already waiting sleeps on.
    EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(item, 10ms));
    ASSERT_TRUE(queue.Pop());
    ASSERT_TRUE(queue.Pop());
    producer.join();
    EXPECT_TRUE(pushed);
    EXPECT_EQ(3u, queue.Size());
    queue.Close();
}

// A reader feeding two queues waits for room in a full one; the other one running
// dry (its worker taking the last item) wakes it long before its timeout, and a
// nudge given between its look and its wait is not lost.
TEST(SampleQueueTest, AnotherQueueRunningDryWakesAProducerWaitingForRoom) {
    SampleQueue full(1), other(2);
    full.Open();
    other.Open();
    StreamItem item;
    ASSERT_EQ(SampleQueue::PushResult::Queued, full.Push(item));
    ASSERT_EQ(SampleQueue::PushResult::Queued, other.Push(item));
    ASSERT_EQ(SampleQueue::PushResult::Queued, other.Push(item));
    std::atomic<int> emptied{0};
    other.OnEmptied([&] {
        ++emptied;
        full.Nudge();
    });

    const std::uint64_t early = full.Nudges();
    ASSERT_TRUE(other.Pop());
    EXPECT_EQ(0, emptied.load()) << "one item left";
    ASSERT_TRUE(other.Pop());
    EXPECT_EQ(1, emptied.load());
    // Neither wait would end before the suite's own time limit but for the nudge.
    full.WaitForRoomOrNudge(early, std::chrono::hours(1));  // nudged already: returns at once

    const std::uint64_t seen = full.Nudges();
    std::thread consumer([&] {
        std::this_thread::sleep_for(20ms);
        ASSERT_EQ(SampleQueue::PushResult::Queued, other.Push(item));
        ASSERT_TRUE(other.Pop());
    });
    full.WaitForRoomOrNudge(seen, std::chrono::hours(1));
    consumer.join();
    EXPECT_EQ(2, emptied.load());
    EXPECT_TRUE(full.Full()) << "woken by the nudge, not by room";
    full.Close();
    other.Close();
}

TEST(SampleQueueTest, ByteBoundHoldsFewerBigPicturesAndCountsWhatAHeaderStandsFor) {
    // The sample really has the given payload size, while StreamItem::bytes keeps its default
    // until the loop sets it.
    auto picture = [](std::size_t bytes) {
        StreamItem item;
        item.sample = std::make_shared<MediaSample>(bytes);
        return item;
    };
    struct Case {
        std::size_t bytes;      // each sample's payload
        std::size_t standsFor;  // StreamItem::bytes
        std::size_t queued;     // how many fit before a push waits
    };
    // Capacity 4, bound 100 bytes: small samples fill the count, big ones the bytes,
    // and one bigger than the whole bound still goes alone.
    for (const Case& c : {Case{10, 0, 4}, Case{30, 0, 4}, Case{40, 0, 3}, Case{60, 0, 2}, Case{500, 0, 1},
                          Case{8, 50, 2}}) {
        // The expected counts follow if a push is let in while the bytes already queued are below
        // 100, whatever the new item adds. Items of 30 bytes reach 90 after three, so a fourth
        // still goes in; items of 40 reach 80 after two, so a third does and a fourth does not.
        // One of 500 goes into the empty queue and then blocks the next. The 8-byte items count as
        // 50 each, so two of them reach the bound.
        SampleQueue queue(4, 100);
        queue.Open();
        std::size_t queued = 0;
        for (;;) {
            StreamItem item = picture(c.bytes);
            item.bytes = c.standsFor;
            // Nobody takes items out during this loop, so a push that is not queued within 5 ms
            // means the queue is full.
            if (queue.Push(std::move(item), 5ms) != SampleQueue::PushResult::Queued) break;
            ++queued;
        }
        EXPECT_EQ(c.queued, queued) << c.bytes << " bytes standing for " << c.standsFor;
        EXPECT_TRUE(queue.Full());
        // Taking one makes room, for a producer that waits for it before making the next.
        std::thread producer([&] {
            // One item is popped in each round, so that alone has to end this wait, unlike a
            // waiting Push, which sleeps until half the queue is free.
            queue.WaitForRoom();
            EXPECT_EQ(SampleQueue::PushResult::Queued, queue.Push(picture(c.bytes), 1000ms));
        });
        ASSERT_TRUE(queue.Pop());
        queue.ItemDone();
        producer.join();
        // One item went out and one came in, so the queue is as full as before.
        EXPECT_EQ(c.queued, queue.Size());
    }
}

}  // namespace
}  // namespace vantaro::test
