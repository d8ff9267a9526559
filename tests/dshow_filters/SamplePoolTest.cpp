// Recycled samples: a producer must never see what the last holder left behind
// (times, flags, a format change), and the pool must not hoard memory.
#include "platform/dshow/MediaType.h"
#include "platform/dshow/SamplePool.h"
#include "platform/dshow/Uuids.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantaro::test
