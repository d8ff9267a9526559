/*
 * Runs a body on a thread that shares a finished flag with its owner, so the owner can wait for a
 * bounded time, which a plain join cannot do. An owner that gives up moves the thread and its flag
 * to a process-wide list. That list joins threads whose flag is set and, at exit, detaches those
 * still stuck.
 */
#include "platform/dshow/base/DetachableThread.h"

#include <condition_variable>
#include <list>
#include <mutex>

namespace vantaro {

// Held by shared_ptr from the owner or the list and from the thread itself, so whichever lets go
// last frees it.
struct DetachableThread::Done {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;

    // The flag is tested before sleeping, so a body that ended earlier answers true even with a
    // bound of 0.
    bool WaitFor(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, bound, [this] { return finished; });
    }
};

namespace {

// How long the process waits at exit for threads left behind.
constexpr std::chrono::milliseconds kExitBound{2000};

struct LeftThread {
    std::thread thread;
    std::shared_ptr<DetachableThread::Done> done;
};

class LeftBehind {
public:
    ~LeftBehind() {
        JoinFor(kExitBound);
        std::lock_guard lock(mutex_);
        for (auto& left : threads_) left.thread.detach();  // still stuck: the process ends around it
    }

    void Add(LeftThread left) {
        std::lock_guard lock(mutex_);
        JoinFinishedLocked();
        threads_.push_back(std::move(left));
    }

    int Count() {
        std::lock_guard lock(mutex_);
        JoinFinishedLocked();
        return static_cast<int>(threads_.size());
    }

    bool JoinFor(std::chrono::milliseconds bound) {
        // One deadline serves the whole list: with a bound of 2000 ms, if the first thread takes
        // 1500, the second gets the 500 left.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::vector<std::shared_ptr<DetachableThread::Done>> waiting;
        {
            // Only the flags are copied under the lock; waiting with it held would block Add and
            // Count for the whole bound.
            std::lock_guard lock(mutex_);
            for (auto& left : threads_) waiting.push_back(left.done);
        }
        for (auto& done : waiting) {
            auto now = std::chrono::steady_clock::now();
            auto rest = deadline > now ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                                       : std::chrono::milliseconds(0);
            done->WaitFor(rest);
        }
        return Count() == 0;
    }

private:
    // Needs mutex_ held. The join is short, since a thread sets its flag after its body has
    // returned.
    void JoinFinishedLocked() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            bool finished;
            {
                // This lock must end before the erase below, which may free the flag together with
                // its mutex.
                std::lock_guard lock(it->done->mutex);
                finished = it->done->finished;
            }
            if (finished) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::list<LeftThread> threads_;
};

LeftBehind& TheLeftBehind() {
    static LeftBehind left;
    return left;
}

}  // namespace

DetachableThread::DetachableThread(std::function<void()> body) : done_(std::make_shared<Done>()) {
    TheLeftBehind();  // made before any thread is left, so destroyed after every owner
    // The thread captures the flag and the body but not this object, which may be moved or
    // destroyed while the body runs.
    thread_ = std::thread([done = done_, body = std::move(body)] {
        body();
        {
            std::lock_guard lock(done->mutex);
            done->finished = true;
        }
        done->changed.notify_all();
    });
}

DetachableThread::~DetachableThread() {
    if (thread_.joinable() && !JoinFor(std::chrono::milliseconds(0))) LeaveBehind();
}

DetachableThread& DetachableThread::operator=(DetachableThread&& other) noexcept {
    if (this != &other) {
        // Assigning over a std::thread that is still joinable ends the process, so the old one is
        // joined or left behind first.
        if (thread_.joinable() && !JoinFor(std::chrono::milliseconds(0))) LeaveBehind();
        thread_ = std::move(other.thread_);
        done_ = std::move(other.done_);
    }
    return *this;
}

bool DetachableThread::JoinFor(std::chrono::milliseconds bound) {
    if (!thread_.joinable()) return true;
    if (!done_->WaitFor(bound)) return false;
    thread_.join();
    return true;
}

void DetachableThread::LeaveBehind() {
    if (!thread_.joinable()) return;
    TheLeftBehind().Add(LeftThread{std::move(thread_), std::move(done_)});
}

int DetachableThread::LeftBehindCount() { return TheLeftBehind().Count(); }

bool DetachableThread::JoinLeftBehind(std::chrono::milliseconds bound) { return TheLeftBehind().JoinFor(bound); }

}  // namespace vantaro
