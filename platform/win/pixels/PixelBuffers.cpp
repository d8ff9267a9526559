#include "platform/win/pixels/PixelBuffers.h"

#include "platform/win/pixels/FreshPages.h"

#include <sys/mman.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vantaro {

namespace {

using Clock = std::chrono::steady_clock;

// Smaller pictures come from the allocator at once; its own free lists serve them.
constexpr std::size_t kSmallestKept = FreshPageAllocator<std::uint32_t>::kFreshFrom;
// The surfaces of the windows one monitor-sized host brings with it (its form, the
// video control, the renderer window): what a switch back to that size takes again.
constexpr std::size_t kMostKept = 3u * 1920 * 1080 * 4 + 1024 * 1024;
// Long enough for a switch there and back; short enough that a spare picture never
// stays through playback.
constexpr std::chrono::milliseconds kKeptFor{1500};

void* MapBytes(std::size_t bytes) { return AllocateFreshPages(bytes); }
void UnmapBytes(void* memory, std::size_t bytes) { FreeFreshPages(memory, bytes); }

class Pool {
public:
    void* Take(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            for (auto it = free_.begin(); it != free_.end(); ++it) {
                if (it->bytes != bytes) continue;
                void* memory = it->memory;
                kept_ -= bytes;
                free_.erase(it);
                return memory;
            }
            if (!free_.empty()) {
                // Another size: the most recently freed memory changes size in place,
                // keeping the pages it has, rather than a new picture's worth being
                // added beside memory that waits to be given back.
                Free other = free_.back();
                free_.pop_back();
                kept_ -= other.bytes;
                void* memory = ::mremap(other.memory, other.bytes, bytes, MREMAP_MAYMOVE);
                if (memory != MAP_FAILED) {
                    PopulatePages(memory, bytes);  // a grown block's new pages
                    return memory;
                }
                UnmapBytes(other.memory, other.bytes);
            }
        }
        return MapBytes(bytes);
    }

    void Give(void* memory, std::size_t bytes) {
        std::deque<Free> dropped;
        {
            std::lock_guard lock(mutex_);
            if (bytes > kMostKept) {
                dropped.push_back(Free{memory, bytes, Clock::now()});
            } else {
                free_.push_back(Free{memory, bytes, Clock::now() + kKeptFor});
                kept_ += bytes;
                while (kept_ > kMostKept) {
                    kept_ -= free_.front().bytes;
                    dropped.push_back(free_.front());
                    free_.pop_front();
                }
                StartReaper();
                wake_.notify_one();
            }
        }
        for (const Free& f : dropped) UnmapBytes(f.memory, f.bytes);
    }

    std::size_t Kept() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    struct Free {
        void* memory;
        std::size_t bytes;
        Clock::time_point until;
    };

    // Called with the lock held.
    void StartReaper() {
        if (reaper_) return;
        reaper_ = true;
        std::thread([this] { Reap(); }).detach();  // lives as long as the process
    }

    // Gives back what was kept past its time; sleeps while nothing is kept.
    void Reap() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (free_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const Clock::time_point due = free_.front().until;  // least recently freed first
            if (Clock::now() < due) {
                wake_.wait_until(lock, due);
                continue;
            }
            const Free expired = free_.front();
            free_.pop_front();
            kept_ -= expired.bytes;
            lock.unlock();
            UnmapBytes(expired.memory, expired.bytes);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Free> free_;  // least recently freed first
    std::size_t kept_ = 0;
    bool reaper_ = false;
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // pictures may be freed until the very end
    return *pool;
}

struct Loan {
    void* memory;
    std::size_t bytes;
};

void GiveBack(void* info) {
    auto* loan = static_cast<Loan*>(info);
    ThePool().Give(loan->memory, loan->bytes);
    delete loan;
}

}  // namespace

QImage NewRgb32Image(int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (bytes < kSmallestKept) return QImage(width, height, QImage::Format_RGB32);
    void* memory = ThePool().Take(bytes);
    if (!memory) return QImage();
    auto* loan = new Loan{memory, bytes};
    return QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_RGB32, GiveBack, loan);
}

PixelBufferLimits CurrentPixelBufferLimits() { return PixelBufferLimits{kMostKept, kKeptFor}; }

std::size_t PixelBytesKept() { return ThePool().Kept(); }

}  // namespace vantaro
