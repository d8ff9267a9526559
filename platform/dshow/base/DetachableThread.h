// A thread its owner may stop waiting for. A streaming thread can be stuck
// inside a read the kernel does not return from (a stalled network mount, a
// pipe nobody writes to); the owner waits a bounded time and, when the thread
// has not finished, leaves it to finish on its own instead of blocking the
// caller. The body must then own (shared_ptr) everything it still touches and
// throw its late result away.
//
// Threads left behind are kept in one list of the process: each is joined once
// it has finished (the next time a thread is left behind, and at exit, where
// the wait is bounded; one still stuck then is detached).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vantaro {

class DetachableThread {
public:
    DetachableThread() = default;
    explicit DetachableThread(std::function<void()> body);
    // A thread still running is left behind.
    ~DetachableThread();
    DetachableThread(DetachableThread&& other) noexcept = default;
    DetachableThread& operator=(DetachableThread&& other) noexcept;

    bool Joinable() const { return thread_.joinable(); }
    // Waits up to `bound` for the body to return; joins and answers true when it
    // has (or there is no thread).
    bool JoinFor(std::chrono::milliseconds bound);
    // Stops waiting: the thread goes on to the process's list of threads left behind.
    void LeaveBehind();

    // Threads left behind that have not finished yet.
    static int LeftBehindCount();
    // Waits up to `bound` for the threads left behind, joining those that finish;
    // true when none is left.
    static bool JoinLeftBehind(std::chrono::milliseconds bound);

    struct Done;  // the finished flag the thread shares with its owner

private:
    std::thread thread_;
    std::shared_ptr<Done> done_;
};

}  // namespace vantaro
