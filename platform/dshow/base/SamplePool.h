// Recycles samples for a producer that makes one per frame (a decoder, a
// demultiplexer), so that steady streaming allocates no payload memory: a
// sample goes back to the pool when its last holder lets go, and the next Get
// hands it out again with its memory.
//
// The pool keeps at most `keep` idle samples; more are made when the holders
// downstream (bounded queues, a renderer keeping its last picture) have them
// all, and the surplus is freed on return, so memory follows what is in flight.
// Samples may outlive the pool. All members are thread-safe.
#pragma once

#include "platform/dshow/base/MediaSample.h"

#include <cstddef>
#include <memory>

namespace vantaro {

class SamplePool {
public:
    explicit SamplePool(std::size_t keep);
    ~SamplePool();
    SamplePool(const SamplePool&) = delete;
    SamplePool& operator=(const SamplePool&) = delete;

    // An empty sample without times, flags or type; its capacity is whatever an
    // earlier payload left.
    SamplePtr Get();
    // Idle samples held for reuse.
    std::size_t Idle() const;

private:
    struct Store;
    std::shared_ptr<Store> store_;  // shared with the samples handed out
};

}  // namespace vantaro
