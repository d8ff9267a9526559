// A program that dies during desktop playback leaves the desktop changed; the next
// program that makes a video window control puts it back from the record kept
// before the change. The dying program and the next one are child processes (this
// test program run with a filter for one of the Child tests below).
#include "WindowTestSupport.h"

#include "platform/win/desktop/DesktopRecovery.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/system/X11Display.h"
#include "tests/support/DesktopTestSupport.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace vantaro::test {
namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";
const char* ChildRole() { return std::getenv("VANTARO_RECOVERY_CHILD"); }

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Child: starts desktop playback, says so in the file named by the role, and waits
// to be killed. With VANTARO_RECOVERY_COLOUR (0xRRGGBB) another program sets that
// desktop colour once this one runs, just before desktop playback.
TEST(RecoveryChild, StartsDesktopPlaybackAndWaits) {
    if (!ChildRole()) GTEST_SKIP() << "run by RecoveryAfterACrash";
    TForm form(nullptr);
    form.SetBounds(700, 600, 300, 200);
    auto* window = new TDSVideoWindowEx2(&form);
    window->SetParent(&form);
    form.Show();
    Settle(100);
    if (const char* colour = std::getenv("VANTARO_RECOVERY_COLOUR")) {
        ASSERT_TRUE(SetColourFromOutside(std::stoul(colour, nullptr, 16)));
    }
    window->StartDesktopPlayback();
    Settle(200);
    std::ofstream(ChildRole()) << "ready\n";
    for (;;) Settle(100);
}

// Child: a program that makes a control and ends.
TEST(RecoveryChild, MakesAControl) {
    if (!ChildRole()) GTEST_SKIP() << "run by RecoveryAfterACrash";
    TForm form(nullptr);
    new TDSVideoWindowEx2(&form);
}

// The desktop before the dying program's desktop playback.
enum class Before {
    PlainWithValue,       // plain, the registry names a wallpaper
    ForeignWallpaper,     // a wallpaper another program published
    ColourSetAfterStart,  // a plain colour another program set once the dying one ran
};

class RecoveryAfterACrash : public ::testing::TestWithParam<Before> {};

TEST_P(RecoveryAfterACrash, TheNextProgramPutsTheDesktopBack) {
    const bool foreignWallpaper = GetParam() == Before::ForeignWallpaper;
    RegistryStore& store = RegistryStore::CurrentUser();
    const std::string wallpaperValue = GetParam() == Before::PlainWithValue ? "/pictures/sea.png" : "";
    store.WriteString(kDesktopKey, "WallPaper", wallpaperValue);
    if (foreignWallpaper) PublishForeignWallpaper();
    const unsigned long rootColour = 0;  // the run's bare desktop
    // The picture of the desktop as the child will leave it just before its desktop playback.
    if (GetParam() == Before::ColourSetAfterStart) ResetPlainDesktop(0x3C5A78);
    Settle(100);
    const RECT area{0, 0, 1280, 1024};
    const QImage before = GrabScreen(area);
    const unsigned long published = PublishedRootPixmap();
    if (GetParam() == Before::ColourSetAfterStart) {
        ResetPlainDesktop(rootColour);  // the child starts on the desktop as it was
        setenv("VANTARO_RECOVERY_COLOUR", "3C5A78", 1);
    }

    const std::string ready = ::testing::TempDir() + "recovery-ready-" + std::to_string(getpid());
    std::filesystem::remove(ready);
    setenv("VANTARO_RECOVERY_CHILD", ready.c_str(), 1);
    std::string self = Self(), filter = "--gtest_filter=RecoveryChild.StartsDesktopPlaybackAndWaits";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ), 0);
    const bool started = WaitUntil([&] { return std::filesystem::exists(ready); }, 20000);
    ASSERT_TRUE(started) << "the child did not start desktop playback";
    ASSERT_TRUE(DesktopRecovery::Store().KeyExists(DesktopRecovery::Key()));
    EXPECT_EQ(store.ReadString(kDesktopKey, "WallPaper"), "");
    EXPECT_EQ(PublishedRootPixmap(), 0u);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Settle(100);
    EXPECT_EQ(ScreenPixel(1279, 1023), RGB(16, 0, 16)) << "the dead program left the desktop keyed";

    unsetenv("VANTARO_RECOVERY_COLOUR");
    ProgramResult next = RunProgram(self, {"--gtest_filter=RecoveryChild.MakesAControl"});
    unsetenv("VANTARO_RECOVERY_CHILD");
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    Settle(200);
    EXPECT_FALSE(DesktopRecovery::Store().KeyExists(DesktopRecovery::Key())) << "the record is used up";
    EXPECT_EQ(store.ReadString(kDesktopKey, "WallPaper"), wallpaperValue);
    EXPECT_EQ(PublishedRootPixmap(), published);
    EXPECT_TRUE(SameOutside(before, GrabScreen(area), 0, 0, 0, 0)) << "the desktop is back pixel for pixel";
    if (GetParam() != Before::PlainWithValue) ResetPlainDesktop(rootColour);
    store.DeleteKey(kDesktopKey);
}

INSTANTIATE_TEST_SUITE_P(Desktops, RecoveryAfterACrash,
                         ::testing::Values(Before::PlainWithValue, Before::ForeignWallpaper,
                                           Before::ColourSetAfterStart),
                         [](const ::testing::TestParamInfo<Before>& p) {
                             switch (p.param) {
                                 case Before::PlainWithValue: return std::string("PlainWithValue");
                                 case Before::ForeignWallpaper: return std::string("ForeignWallpaper");
                                 case Before::ColourSetAfterStart: break;
                             }
                             return std::string("ColourSetAfterStart");
                         });

TEST(RecoveryFromAnEarlierVersion, ARecordInTheRegistryItselfIsUsedToo) {
    // Earlier versions kept the record among the user's settings.
    const COLORREF before = GetSysColor(COLOR_BACKGROUND);
    const COLORREF saved = RGB(12, 34, 56);
    RegistryStore& registry = RegistryStore::CurrentUser();
    registry.ReplaceValues(DesktopRecovery::Key(), {{"Owner", "2147483647 1"},  // no such process
                                                    {"Display", X11DisplayName()},
                                                    {"HasWallpaper", "0"},
                                                    {"Colour", std::to_string(saved)}});
    EXPECT_TRUE(DesktopRecovery::RecoverAbandoned());
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), saved);
    EXPECT_FALSE(registry.KeyExists(DesktopRecovery::Key())) << "the record is used up";
    EXPECT_FALSE(DesktopRecovery::RecoverAbandoned()) << "nothing is left to recover";
    const int index = COLOR_BACKGROUND;
    SetSysColors(1, &index, &before);
}

}  // namespace
}  // namespace vantaro::test
