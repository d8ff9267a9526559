// Posting from other threads: in order, on the GUI thread, and quietly refused for
// windows that are gone.
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantaro {
namespace {

// Posts and sends kSequence to message-only windows, from worker threads and from the test's own
// thread, and checks what the window procedure saw. Posted messages arrive while the test thread
// waits in the test helpers, so a check on deliveries has to follow such a wait.
constexpr UINT kSequence = WM_APP + 1;

TEST(PostMessage, PostsFromWorkersArriveInOrderOnTheGuiThread) {
    constexpr int kPerWorker = 500;
    // One list per worker, picked by the lParam that carries the worker's id. No lock is needed as
    // long as the procedure runs on the GUI thread, which also reads the lists.
    std::vector<std::vector<WPARAM>> received(2);
    bool allOnGuiThread = true;
    const std::thread::id gui = std::this_thread::get_id();
    HWND h = AllocateHWnd([&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kSequence) {
            received[static_cast<std::size_t>(lp)].push_back(wp);
            allOnGuiThread = allOnGuiThread && std::this_thread::get_id() == gui;
        }
        return 0;
    });
    auto worker = [h](LPARAM id) {
        for (int i = 0; i < kPerWorker; ++i) EXPECT_TRUE(PostMessage(h, kSequence, static_cast<WPARAM>(i), id));
    };
    std::thread first(worker, 0), second(worker, 1);
    first.join();
    second.join();

    ASSERT_TRUE(test::WaitUntil([&] { return received[0].size() + received[1].size() == 2 * kPerWorker; }));
    EXPECT_TRUE(allOnGuiThread);
    // Order is checked within each worker only; the two workers' messages may interleave freely.
    for (const auto& sequence : received) {
        ASSERT_EQ(sequence.size(), static_cast<std::size_t>(kPerWorker));
        for (int i = 0; i < kPerWorker; ++i) EXPECT_EQ(sequence[static_cast<std::size_t>(i)], static_cast<WPARAM>(i));
    }
    DeallocateHWnd(h);
}

TEST(PostMessage, PostingToADestroyedWindowFailsQuietly) {
    int delivered = 0;
    HWND h = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == kSequence) ++delivered;
        return 0;
    });
    // Queued before destruction: dropped, not delivered to a dead window.
    EXPECT_TRUE(PostMessage(h, kSequence, 0, 0));
    DeallocateHWnd(h);
    // Starts as TRUE so that only a refused post can make it false.
    BOOL fromWorker = TRUE;
    std::thread([&] { fromWorker = PostMessage(h, kSequence, 0, 0); }).join();
    EXPECT_FALSE(fromWorker);
    EXPECT_FALSE(PostMessage(h, kSequence, 0, 0));
    EXPECT_FALSE(PostMessage(nullptr, kSequence, 0, 0));
    // Gives a message that wrongly survived the time to arrive before the count is checked.
    test::Settle(50);
    EXPECT_EQ(delivered, 0);
}

TEST(PostMessage, SendMessageFromAnotherThreadIsRefused) {
    int calls = 0;
    HWND h = AllocateHWnd([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
    // Neither possible outcome: a refused call gives 0, a delivered one would give 1 from ++calls.
    LRESULT result = -1;
    std::thread([&] { result = SendMessage(h, kSequence, 0, 0); }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 0);
    DeallocateHWnd(h);
}

}  // namespace
}  // namespace vantaro
