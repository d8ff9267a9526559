// The desktop's wallpaper through SystemParametersInfoA: a picture scaled to the
// monitor and published on the root window as wallpaper tools do; an empty value
// or a picture that cannot be read leaves the plain desktop colour.
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/desktop/SystemParameters.h"
#include "platform/win/system/X11Display.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

namespace vantaro {
namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";

bool Published() { return RootPixmapProperty("_XROOTPMAP_ID").has_value(); }

TEST(Wallpaper, APictureCoversTheMonitorAndIsPublishedUntilTheValueIsEmptied) {
    const std::string path = ::testing::TempDir() + "vantaro-wallpaper.png";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    for (int y = 24; y < 48; ++y)
        for (int x = 32; x < 64; ++x) picture.setPixel(x, y, qRgb(30, 60, 220));  // bottom-right quarter
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    std::string value = path;
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, value.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE));
    EXPECT_EQ(RegistryStore::CurrentUser().ReadString(kDesktopKey, "WallPaper"), path);
    char read[512] = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof read, read, 0));
    EXPECT_EQ(std::string(read), path);
    EXPECT_TRUE(Published());
    // Scaled to the whole 1280 × 1024 monitor: the quarters meet at its middle.
    EXPECT_TRUE(test::WaitUntil([] { return test::ScreenPixel(1270, 1015) == RGB(30, 60, 220); }, 2000));
    EXPECT_EQ(test::ScreenPixel(1270, 10), RGB(200, 40, 40));
    EXPECT_EQ(test::ScreenPixel(660, 530), RGB(30, 60, 220));

    // A picture that cannot be read, then an empty value: the plain colour, unpublished.
    for (std::string none : {std::string("/no/such/picture.png"), std::string()}) {
        SCOPED_TRACE(none);
        RegistryStore::CurrentUser().WriteString(kDesktopKey, "WallPaper", none);
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, nullptr, SPIF_SENDWININICHANGE));
        EXPECT_FALSE(Published());
        EXPECT_TRUE(test::WaitUntil(
            [] { return test::ScreenPixel(1270, 1015) == GetSysColor(COLOR_BACKGROUND); }, 2000));
    }
    RegistryStore::CurrentUser().DeleteKey(kDesktopKey);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vantaro
