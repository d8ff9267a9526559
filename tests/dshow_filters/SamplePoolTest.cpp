// Recycled samples: a producer must never see what the last holder left behind
// (times, flags, a format change), and the pool must not hoard memory.
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace vantaro::test {
namespace {

TEST(SamplePoolTest, RecycledSampleComesBackBlankWithItsMemory) {
    SamplePool pool(2);
    MediaSample* first = nullptr;
    {
        SamplePtr sample = pool.Get();
        first = sample.get();
        sample->Allocate(1000);
        sample->SetTime(5, 10);
        sample->SetSyncPoint(true);
        sample->SetDiscontinuity(true);
        AM_MEDIA_TYPE mt{};
        mt.majortype = MEDIATYPE_Video;
        ASSERT_EQ(S_OK, sample->SetMediaType(mt));
    }
    EXPECT_EQ(1u, pool.Idle());
    SamplePtr again = pool.Get();
    EXPECT_EQ(first, again.get());
    EXPECT_EQ(0u, again->GetSize());
    EXPECT_GE(again->GetCapacity(), 1000u);
    EXPECT_FALSE(again->HasTime());
    EXPECT_FALSE(again->IsSyncPoint());
    EXPECT_FALSE(again->IsDiscontinuity());
    EXPECT_EQ(nullptr, again->GetMediaType());
}

TEST(SamplePoolTest, KeepsAtMostItsBoundAndSamplesOutliveThePool) {
    SamplePtr survivor;
    {
        SamplePool pool(2);
        std::vector<SamplePtr> inFlight;
        for (int i = 0; i < 5; ++i) inFlight.push_back(pool.Get());
        inFlight.clear();
        EXPECT_EQ(2u, pool.Idle());
        survivor = pool.Get();
        survivor->Assign(reinterpret_cast<const BYTE*>("abc"), 3);
    }
    EXPECT_EQ(3u, survivor->GetSize());
    survivor.reset();  // returns to a store the pool no longer uses; must not crash or leak
}

TEST(MediaSampleTest, SetSizeClearsOnlyTheNewBytes) {
    MediaSample sample;
    sample.Assign(reinterpret_cast<const BYTE*>("\x07\x07\x07\x07"), 4);
    sample.SetSize(2);
    sample.SetSize(6);  // regrows within the same memory: bytes 2..5 must read zero
    const BYTE* p = sample.GetPointer();
    EXPECT_EQ(7, p[0]);
    EXPECT_EQ(7, p[1]);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(0, p[i]) << i;
}

// A picture shared instead of copied: readers of the bytes on several threads get them
// packed exactly once; the picture's owner is let go when the sample goes back to the
// pool or is rewritten, never kept alive by an idle sample.
TEST(MediaSampleTest, SharedPlanesArePackedOnceOnDemandAndLetGoOnReuse) {
    SamplePool pool(2);
    BYTE plane[4] = {1, 2, 3, 4};
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owner;
    std::atomic<int> packs{0};
    SamplePtr sample = pool.Get();
    SharedPlanes planes;
    planes.data[0] = plane;
    planes.strides[0] = 4;
    planes.owner = std::move(owner);
    sample->SharePlanes(4, std::move(planes), [&](BYTE* out) {
        ++packs;
        std::memcpy(out, plane, 4);
    });
    ASSERT_NE(nullptr, sample->Planes());
    EXPECT_EQ(plane, sample->Planes()->data[0]);
    EXPECT_EQ(4u, sample->GetSize());
    EXPECT_EQ(0, packs.load()) << "nobody asked for the bytes yet";

    std::vector<std::thread> readers;
    std::atomic<int> right{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            const MediaSample& read = *sample;
            right += std::memcmp(read.GetPointer(), plane, 4) == 0;
        });
    for (auto& t : readers) t.join();
    EXPECT_EQ(1, packs.load());
    EXPECT_EQ(4, right.load());
    EXPECT_FALSE(watch.expired()) << "the planes stay readable while the sample is held";

    sample.reset();
    EXPECT_TRUE(watch.expired()) << "an idle pooled sample keeps no picture alive";

    auto other = std::make_shared<int>(0);
    std::weak_ptr<int> watchOther = other;
    SamplePtr again = pool.Get();
    SharedPlanes more;
    more.data[0] = plane;
    more.owner = std::move(other);
    again->SharePlanes(4, std::move(more), [&](BYTE*) { ++packs; });
    again->Assign(reinterpret_cast<const BYTE*>("wxyz"), 4);
    EXPECT_EQ(nullptr, again->Planes());
    EXPECT_TRUE(watchOther.expired());
    EXPECT_EQ(1, packs.load()) << "rewritten bytes need no packing";
    EXPECT_EQ(0, std::memcmp(again->GetPointer(), "wxyz", 4));

    SamplePtr written = pool.Get();
    SharedPlanes third;
    third.data[0] = plane;
    written->SharePlanes(4, std::move(third), [&](BYTE* out) { std::memcpy(out, plane, 4); });
    written->GetPointer()[0] = 9;
    EXPECT_EQ(nullptr, written->Planes()) << "bytes written through the pointer are what readers see";
    EXPECT_EQ(9, static_cast<const MediaSample&>(*written).GetPointer()[0]);
    EXPECT_EQ(2, static_cast<const MediaSample&>(*written).GetPointer()[1]);
}

}  // namespace
}  // namespace vantaro::test
