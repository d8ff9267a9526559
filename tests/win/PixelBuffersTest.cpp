// Large pictures' memory: kept briefly after the picture goes, re-sized in place for a
// picture of another size, and given back to the system once the keeping time is over.
#include "platform/win/pixels/PixelBuffers.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

TEST(PixelBuffers, FreedMemoryServesTheNextSizeAndIsGivenBackWhenIdle) {
    const auto keptFor = static_cast<int>(CurrentPixelBufferLimits().keptFor.count());
    ASSERT_TRUE(WaitUntil([] { return PixelBytesKept() == 0; }, keptFor + 5000)) << "what earlier windows left";
    const std::size_t large = 1280u * 720 * 4;
    {
        QImage first = NewRgb32Image(1280, 720);
        ASSERT_FALSE(first.isNull());
        first.fill(QColor(255, 0, 0));
    }
    EXPECT_GE(PixelBytesKept(), large) << "kept for a picture of that size coming back";
    {
        QImage other = NewRgb32Image(1000, 800);  // larger in one direction: the kept memory grows
        ASSERT_FALSE(other.isNull());
        ASSERT_EQ(QSize(1000, 800), other.size());
        other.fill(QColor(0, 0, 255));
        EXPECT_EQ(qRgb(0, 0, 255), other.pixel(999, 799));
        EXPECT_EQ(0u, PixelBytesKept()) << "the kept memory was taken, not added to";
    }
    EXPECT_GE(PixelBytesKept(), 1000u * 800 * 4);
    EXPECT_TRUE(WaitUntil([] { return PixelBytesKept() == 0; }, keptFor + 5000));
}

}  // namespace
}  // namespace vantaro::test
