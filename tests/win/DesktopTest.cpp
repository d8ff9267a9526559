// The desktop's wallpaper through SystemParametersInfoA: a picture scaled to the
// monitor and published on the root window as wallpaper tools do; an empty value
// or a picture that cannot be read leaves the plain desktop colour. The desktop
// colour is the root's as it is now, whoever set it.
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/desktop/SystemParameters.h"
#include "platform/win/system/X11Display.h"
#include "tests/support/DesktopTestSupport.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include <X11/Xlib.h>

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

// A window of another program over the whole screen, hiding the root.
class CoveringWindow {
public:
    CoveringWindow() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const int s = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                      static_cast<unsigned>(DisplayWidth(display_, s)),
                                      static_cast<unsigned>(DisplayHeight(display_, s)), 0, 0, 0x102030);
        XSetWindowAttributes a;
        a.override_redirect = True;
        XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &a);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~CoveringWindow() {
        if (display_) XCloseDisplay(display_);
    }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

class DesktopColour : public ::testing::TestWithParam<bool> {};

TEST_P(DesktopColour, IsTheRootsAsItIsNowWhoeverSetIt) {
    RegistryStore::CurrentUser().DeleteKey(kDesktopKey);
    const COLORREF before = GetSysColor(COLOR_BACKGROUND);
    std::optional<CoveringWindow> cover;
    if (GetParam()) cover.emplace();
    test::Settle(100);
    ASSERT_TRUE(test::SetColourFromOutside(0x3C5A78));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0x3C, 0x5A, 0x78)) << "set from outside";
    const int index = COLOR_BACKGROUND;
    const COLORREF set = RGB(0x58, 0x44, 0x30);
    ASSERT_TRUE(SetSysColors(1, &index, &set));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), set) << "set here";
    cover.reset();  // the root shows what was set, covered or not
    EXPECT_TRUE(test::WaitUntil([&] { return test::ScreenPixel(1279, 1023) == set; }, 2000));
    ASSERT_TRUE(SetSysColors(1, &index, &before));
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopColour, ::testing::Values(false, true), [](const ::testing::TestParamInfo<bool>& p) {
    return p.param ? std::string("CoveredByAWindow") : std::string("Bare");
});

}  // namespace
}  // namespace vantaro
