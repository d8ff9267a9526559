/*
 * Keeps returned samples on a mutex-guarded stack and lends them out as shared pointers whose
 * deleter brings them back. Each deleter holds its own reference to the store, which therefore
 * lives until the last lent sample is back.
 */
#include "platform/dshow/base/SamplePool.h"

#include <mutex>
#include <vector>

namespace vantaro {

struct SamplePool::Store {
    // Reserving all the room here means push_back in Return has no need to allocate.
    explicit Store(std::size_t n) : keep(n) { idle.reserve(n); }

    void Return(MediaSample* sample) {
        std::unique_ptr<MediaSample> owned(sample);
        owned->Reset();  // an idle sample keeps no shared picture alive
        std::lock_guard lock(mutex);
        // Past the limit, owned keeps the sample and frees it after the lock is released.
        if (idle.size() < keep) idle.push_back(std::move(owned));
    }

    const std::size_t keep;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<MediaSample>> idle;
};

SamplePool::SamplePool(std::size_t keep) : store_(std::make_shared<Store>(keep)) {}

SamplePool::~SamplePool() = default;

SamplePtr SamplePool::Get() {
    std::unique_ptr<MediaSample> sample;
    {
        std::lock_guard lock(store_->mutex);
        if (!store_->idle.empty()) {
            sample = std::move(store_->idle.back());
            store_->idle.pop_back();
        }
    }
    if (sample) {
        sample->Reset();
    } else {
        sample = std::make_unique<MediaSample>();
    }
    return SamplePtr(sample.release(), [store = store_](MediaSample* s) { store->Return(s); });
}

std::size_t SamplePool::Idle() const {
    std::lock_guard lock(store_->mutex);
    return store_->idle.size();
}

}  // namespace vantaro
