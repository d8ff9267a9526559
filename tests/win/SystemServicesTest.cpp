// Tick count, locale names, system colours and monitors.
#include "platform/win/system/Locale.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/system/TickCount.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowStyles.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

// Before the next test moves the count on: it is the time since the system started.
TEST(TickCount, CountsFromTheSystemsStart) {
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    // The file gives seconds with a fraction; they become milliseconds, cut to 32 bits because the
    // tick count wraps there too, after about 49.7 days.
    const auto expected = static_cast<long long>(uptime * 1000) & 0xFFFFFFFFll;
    const long long difference = static_cast<long long>(GetTickCount()) - expected;
    // The slack covers the time between reading the file and reading the count.
    EXPECT_LT(std::llabs(difference), 2000) << "tick " << GetTickCount() << ", uptime " << expected;
}

TEST(TickCount, WrapsAt32BitsAndElapsedTimeSurvivesTheWrap) {
    EXPECT_EQ(TickCountFromMilliseconds(0xFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_EQ(TickCountFromMilliseconds(0x100000005ull), 5u);

    // Move the live count to just before the wrap and let it pass.
    DWORD now = GetTickCount();
    // If now is 1000, the count moves on by 2^32 - 1020 and stands at 2^32 - 20, so the 60 ms
    // sleep below is sure to cross the wrap.
    AdvanceTickCount(0x100000000ull - now - 20);
    DWORD before = GetTickCount();
    // Shows that the wrap has not happened yet; a count already past it would be small.
    EXPECT_GE(before, 0xFFFFFF00u);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    DWORD after = GetTickCount();
    EXPECT_LT(after, before);  // wrapped
    // Unsigned subtraction works modulo 2^32: from 0xFFFFFFEC to 40 gives 60, although after is
    // the smaller number.
    DWORD elapsed = after - before;
    EXPECT_GE(elapsed, 60u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(LocaleInfo, EnglishLanguageNames) {
    struct Case {
        LCID lcid;
        const char* name;
    };
    const Case cases[] = {{0x0409, "English"}, {0x0809, "English"}, {0x0407, "German"}, {0x040C, "French"},
                          {0x0411, "Japanese"}, {0x0419, "Russian"}, {0x0C0A, "Spanish"}, {0x0413, "Dutch"}};
    for (const Case& c : cases) {
        // Prefilled so that a call which writes nothing fails the comparison.
        char buffer[260] = "unchanged";
        int n = GetLocaleInfoA(c.lcid, LOCALE_SENGLANGUAGE, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.name) << std::hex << c.lcid;
        // The returned length includes the terminating NUL, so "English" gives 8.
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.name)) + 1);
    }
}

TEST(LocaleInfo, UnknownIdsOtherTypesAndShortBuffersWriteNothing) {
    char buffer[8];
    for (LCID unknown : {0x0000u, 0x03FFu, 0x00FEu}) {
        // Five bytes are the four letters and their NUL; refilled each round so one failure does
        // not spoil the next check.
        std::memcpy(buffer, "keep", 5);
        EXPECT_EQ(GetLocaleInfoA(unknown, LOCALE_SENGLANGUAGE, buffer, sizeof buffer), 0) << unknown;
        EXPECT_STREQ(buffer, "keep");
    }
    // A known locale with another information type is refused as well.
    EXPECT_EQ(GetLocaleInfoA(0x0409, 0x0002, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, nullptr, 0), 7);  // "German" + NUL
    std::memcpy(buffer, "keep", 5);
    // Six bytes hold the letters of "German" but not the NUL. The call fails as a whole instead of
    // cutting the name short.
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, buffer, 6), 0);
    EXPECT_STREQ(buffer, "keep");
}

TEST(SystemColors, SetAndReadBackWithTheHookTold) {
    std::vector<int> told;
    SetSysColorHook([&](int count, const int* indices) { told.assign(indices, indices + count); });
    // Kept so the desktop gets its own colour back below, since the setting outlives this test.
    COLORREF saved = GetSysColor(COLOR_BACKGROUND);
    const int index = COLOR_BACKGROUND;
    const COLORREF key = RGB(16, 0, 16);
    // The desktop's colour is what the bare desktop shows (no window lies at the
    // bottom-right corner of the run's screen), and setting it paints the desktop.
    EXPECT_EQ(saved, test::ScreenPixel(1279, 1023));
    EXPECT_TRUE(SetSysColors(1, &index, &key));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), key);
    // The hook has already run when SetSysColors returns, so no wait is needed here, unlike for
    // the screen.
    EXPECT_EQ(told, std::vector<int>{COLOR_BACKGROUND});
    EXPECT_TRUE(test::WaitUntil([&] { return test::ScreenPixel(1279, 1023) == key; }, 2000));
    EXPECT_TRUE(SetSysColors(1, &index, &saved));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), saved);
    EXPECT_TRUE(test::WaitUntil([&] { return test::ScreenPixel(1279, 1023) == saved; }, 2000));

    // One past the last valid index.
    const int bad = SYS_COLOR_COUNT;
    EXPECT_FALSE(SetSysColors(1, &bad, &key));
    EXPECT_EQ(GetSysColor(-1), 0u);
    // The hook refers to the local vector told, so it must be removed before the test returns.
    SetSysColorHook(nullptr);
}

TEST(Monitors, AWindowIsOnTheScreenItCovers) {
    HWND h = CreateWindowEx(0, "MonitorTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, nullptr);
    HMONITOR monitor = MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcMonitor.left, 0);
    EXPECT_EQ(info.rcMonitor.top, 0);
    // The window spans x from 100 to 150, so a monitor that covers it has to reach further right.
    EXPECT_GT(info.rcMonitor.right, 150);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfo(nullptr, &info));
    DestroyWindow(h);
    // A destroyed window lies on no monitor, so the flag alone decides: the primary monitor here,
    // null in the next call.
    EXPECT_NE(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), nullptr);
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), nullptr);
}

}  // namespace
}  // namespace vantaro
