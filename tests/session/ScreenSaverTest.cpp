// NoScreenSaver against the X screen saver of a display of our own (run under
// tests/support/with_window_manager.sh, so a window can be active): with the
// saver's timeout set by `xset s 2`, the saver stays off while the control holds
// it off, and starts once the control lets the system command pass.
#include "media/Vantaro.h"
#include "platform/vcl/Form.h"
#include "platform/win/windows/WindowAttributes.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <memory>

namespace vantaro::test {
namespace {

bool SaverOn() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    bool on = XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
    XFree(info);
    XCloseDisplay(d);
    return on;
}

TEST(ScreenSaver, IsHeldOffWhileNoScreenSaverAndStartsOtherwise) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 250);
    auto* window = new TDSVideoWindowEx2(&form);
    window->SetParent(&form);
    window->SetAlign(alClient);
    form.Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    SetFocus(window->Handle());
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == window->Handle(); }, 3000)) << "the control has the focus";

    window->SetNoScreenSaver(true);
    ASSERT_EQ(std::system("xset s 2 0"), 0);
    ASSERT_EQ(std::system("xset s reset"), 0);
    EXPECT_FALSE(WaitUntil(SaverOn, 6000)) << "three timeouts passed, the saver stayed off";

    window->SetNoScreenSaver(false);
    EXPECT_TRUE(WaitUntil(SaverOn, 6000)) << "the default handling lets it start";
    std::system("xset s off");
}

}  // namespace
}  // namespace vantaro::test
