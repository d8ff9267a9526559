// The event queue: passing events through, one posted message per event,
// parameter ownership, completion collected from the renderers.
#include "GraphTestFilters.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/graph/EventQueue.h"
#include "platform/dshow/MediaClasses.h"

#include <gtest/gtest.h>

#include <thread>

namespace vantaro::test {
namespace {

// Most tests drive an EventQueue directly, with a callback in place of real window messages; the
// last goes through a whole graph. Notify puts an event in, the callback records one Posted entry
// for it once a window is set, and GetEvent hands events back in order. Parameters belong to the
// queue until FreeEventParams is called for the event. Renderer completions differ: they are
// counted against the number given to Arm and merged into one event, unless that default handling
// is cancelled.
struct Posted {
    HWND hwnd;
    UINT msg;
    LPARAM lparam;
};

class EventQueueTest : public ::testing::Test {
protected:
    std::vector<Posted> posted;
    std::mutex mutex;
    // Notify may run on another thread, so the callback locks. The queue is declared after the
    // list and the mutex it uses, and is therefore released before them.
    ComPtr<EventQueue> queue = MakeCom<EventQueue>([this](HWND h, UINT m, WPARAM, LPARAM l) {
        std::lock_guard lock(mutex);
        posted.push_back({h, m, l});
    });
    HWND window = reinterpret_cast<HWND>(0x1234);
};

TEST_F(EventQueueTest, PostsOneMessagePerEventAndDrainsInOrder) {
    queue->Notify(EC_USER + 1, 1, 2);  // before a window: kept, posted once one is set
    ASSERT_EQ(queue->SetNotifyWindow(reinterpret_cast<OAHWND>(window), 0x8001, 77), S_OK);
    EXPECT_EQ(posted.size(), 1u);
    queue->Notify(EC_USER + 2, 3, 4);
    std::thread other([&] { queue->Notify(EC_USER + 3, 5, 6); });
    // Joining first makes it safe to read the list below without the lock.
    other.join();
    ASSERT_EQ(posted.size(), 3u);
    for (auto& p : posted) {
        EXPECT_EQ(p.hwnd, window);
        EXPECT_EQ(p.msg, 0x8001u);
        EXPECT_EQ(p.lparam, 77);
    }
    LONG code;
    LONG_PTR p1, p2;
    for (LONG expected : {EC_USER + 1, EC_USER + 2, EC_USER + 3}) {
        ASSERT_EQ(queue->GetEvent(&code, &p1, &p2, 0), S_OK);
        EXPECT_EQ(code, expected);
        queue->FreeEventParams(code, p1, p2);
    }
    EXPECT_EQ(queue->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    // An empty queue gives E_ABORT both at once and after a wait that runs out.
    EXPECT_EQ(queue->GetEvent(&code, &p1, &p2, 20), E_ABORT);
}

TEST_F(EventQueueTest, NoNotifyStopsPostingAndResumingCatchesUp) {
    queue->SetNotifyWindow(reinterpret_cast<OAHWND>(window), 0x8001, 0);
    queue->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY);
    queue->Notify(EC_PAUSED, S_OK, 0);
    queue->Notify(EC_PAUSED, S_OK, 0);
    EXPECT_TRUE(posted.empty());
    LONG flags = 0;
    queue->GetNotifyFlags(&flags);
    EXPECT_EQ(flags, AM_MEDIAEVENT_NONOTIFY);
    queue->SetNotifyFlags(0);
    // Events that came in while posting was off were still queued, so turning it on again posts
    // one message for each of the two.
    EXPECT_EQ(posted.size(), 2u);
    // AM_MEDIAEVENT_NONOTIFY is 1; 5 also has bit 4 set, which is no known flag.
    EXPECT_EQ(queue->SetNotifyFlags(5), E_INVALIDARG);
}

TEST_F(EventQueueTest, GetEventWaitsForAnEventFromAnotherThread) {
    std::thread later([&] {
        // The delay lets GetEvent normally start waiting on the empty queue before the event
        // arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue->Notify(EC_ERRORABORT, E_FAIL, 0);
    });
    LONG code;
    LONG_PTR p1, p2;
    EXPECT_EQ(queue->GetEvent(&code, &p1, &p2, INFINITE), S_OK);
    later.join();
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(p1, E_FAIL);
    EXPECT_EQ(queue->GetEvent(nullptr, &p1, &p2, 0), E_POINTER);
}

TEST_F(EventQueueTest, ParametersAreHeldUntilFreed) {
    auto filter = MakeTestFilter({"F"});
    IBaseFilter* raw = filter.Get();
    // Release returns the remaining count, so the pair reads it without changing it: 2 goes to 3
    // and back to 2.
    auto refs = [&] {
        raw->AddRef();
        return raw->Release();
    };
    ULONG before = refs();
    queue->CancelDefaultHandling(EC_COMPLETE);  // pass renderer completions through as they come
    queue->Arm(1);
    queue->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(raw));
    EXPECT_EQ(refs(), before + 1);
    const char16_t text[] = u"hello";
    queue->Notify(EC_OLE_EVENT, reinterpret_cast<LONG_PTR>(text), reinterpret_cast<LONG_PTR>(text));
    REFERENCE_TIME when = 1234;
    queue->Notify(EC_END_OF_SEGMENT, reinterpret_cast<LONG_PTR>(&when), 3);
    // Overwriting the local shows that the queue copied the time: 1234 must still come back below.
    when = 0;

    LONG code;
    LONG_PTR p1, p2;
    ASSERT_EQ(queue->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(p2, reinterpret_cast<LONG_PTR>(raw));
    queue->FreeEventParams(code, p1, p2);
    EXPECT_EQ(refs(), before);
    ASSERT_EQ(queue->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_NE(p1, reinterpret_cast<LONG_PTR>(text));  // a copy of its own
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(p1)), u"hello");
    queue->FreeEventParams(code, p1, p2);
    ASSERT_EQ(queue->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(*reinterpret_cast<REFERENCE_TIME*>(p1), 1234);
    queue->FreeEventParams(code, p1, p2);
}

TEST_F(EventQueueTest, CompletionIsCollectedFromEveryRenderer) {
    int a = 0, b = 0;
    // The addresses only tell two renderers apart. They are no COM objects, so the queue must not
    // call through them while it collects completions.
    queue->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));  // not running: dropped
    EXPECT_EQ(queue->Pending(), 0u);
    queue->Arm(2);
    queue->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));
    queue->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&a));  // the same renderer again
    EXPECT_EQ(queue->Pending(), 0u);
    // The second renderer brings the count to the two given to Arm; the repeat from the first did
    // not.
    queue->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(&b));
    ASSERT_EQ(queue->Pending(), 1u);
    LONG code;
    LONG_PTR p1, p2;
    queue->GetEvent(&code, &p1, &p2, 0);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(p1, S_OK);
    // The merged event speaks for all renderers, so it names none.
    EXPECT_EQ(p2, 0);
    LONG done = 0;
    // Completion is remembered apart from the queue: the event has been taken out, yet the wait
    // succeeds until ResetCompletion.
    EXPECT_EQ(queue->WaitForCompletion(0, &done), S_OK);
    EXPECT_EQ(done, EC_COMPLETE);

    queue->ResetCompletion();
    EXPECT_EQ(queue->WaitForCompletion(0, &done), E_ABORT);
}

TEST(GraphEvents, FiltersReportThroughTheGraphsSink) {
    RegisterMediaClasses();
    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, events.Put()), S_OK);
    auto filter = MakeTestFilter({"F", GUID_NULL, 0, GUID_NULL, 1, kTypeA});
    events.As<IFilterGraph>()->AddFilter(filter.Get(), u"F");
    // Width sits in the low word and height in the high word: 640 + 480 * 65536 = 31457920.
    filter->Report(EC_VIDEO_SIZE_CHANGED, 640 | (480 << 16), 0);
    filter->Report(EC_USERABORT, 0, 0);
    LONG code;
    LONG_PTR p1, p2;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_VIDEO_SIZE_CHANGED);
    EXPECT_EQ(p1, 640 | (480 << 16));
    events->FreeEventParams(code, p1, p2);
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_USERABORT);
    events->FreeEventParams(code, p1, p2);

    ComPtr<IMediaEventSink> sink;
    EXPECT_EQ(events->QueryInterface(IMediaEventSink::iid, sink.PutVoid()), S_OK);
    // The graph was never run, so there is no completion to wait for and the call fails at once.
    EXPECT_EQ(events.As<IMediaEvent>()->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);
}

}  // namespace
}  // namespace vantaro::test
