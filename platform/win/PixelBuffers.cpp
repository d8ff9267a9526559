#include "PixelBuffers.h"

#include "FreshPages.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace vantaro {

namespace {

// Smaller pictures come from the allocator at once; its own free lists serve them.
constexpr std::size_t kSmallestKept = 256 * 1024;
// Enough for the surfaces and bitmaps of two windows covering a large monitor.
constexpr std::size_t kMostKept = 96u * 1024 * 1024;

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
        }
        return AllocateFreshPages(bytes);
    }
    void Give(void* memory, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (bytes > kMostKept) {
            FreeFreshPages(memory, bytes);
            return;
        }
        free_.push_back(Free{memory, bytes});
        kept_ += bytes;
        while (kept_ > kMostKept) {
            FreeFreshPages(free_.front().memory, free_.front().bytes);
            kept_ -= free_.front().bytes;
            free_.pop_front();
        }
    }

private:
    struct Free {
        void* memory;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::deque<Free> free_;  // least recently freed first
    std::size_t kept_ = 0;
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

}  // namespace vantaro
