// The full-screen host form under a real window manager (openbox on a display of
// its own; run under tests/support/with_window_manager.sh): Alt+F4 is refused,
// FullScreenTopMost keeps the form above windows shown later, and the form asks
// the manager for full screen.
#include "media/Vantaro.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Form.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace vantaro::test {
namespace {

// Gives 0 when the handle has no widget. Otherwise winId() creates the native window if there is
// none yet, so the id can be handed to Xlib.
unsigned long XIdOf(HWND frame) {
    QWidget* w = WidgetFromHandle(frame);
    return w ? static_cast<unsigned long>(w->winId()) : 0;
}

// XTest feeds the keys in at the server, so they go wherever real keys would, and the window
// manager sees them too. F4 goes down and up while Alt is held. XCloseDisplay also sends the
// queued requests, so no flush is needed. A failed ASSERT_NE leaves only this helper, not the
// calling test.
void PressAltF4() {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L), f4 = XKeysymToKeycode(d, XK_F4);
    XTestFakeKeyEvent(d, alt, True, 0);
    XTestFakeKeyEvent(d, f4, True, 0);
    XTestFakeKeyEvent(d, f4, False, 0);
    XTestFakeKeyEvent(d, alt, False, 0);
    XCloseDisplay(d);
}

bool HasFullScreenState(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Atom state = XInternAtom(d, "_NET_WM_STATE", False), full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads up to 32 atoms. A window without the property still gives Success, but with no data,
    // so both are checked. Xlib hands format 32 items back as longs, which is why the cast to Atom
    // fits on 64-bit systems too.
    if (XGetWindowProperty(d, window, state, 0, 32, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == full;
    }
    if (data) XFree(data);
    XCloseDisplay(d);
    return found;
}

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 300, 250);
        window = new TDSVideoWindowEx2(form.get());
        window->SetParent(form.get());
        window->SetAlign(alClient);
        form->Show();
        ASSERT_TRUE(WaitPainted(window->Handle()));
    }
    // Shows a red form over the middle of the screen; the pixel there tells who is on top.
    COLORREF ShowOtherAndLook() {
        // The requested bounds cover x 500 to 799 and y 400 to 599, so (650, 520) falls inside
        // them and clear of the fixture's own form at (50, 50).
        other = std::make_unique<TForm>(nullptr);
        other->SetColor(clRed);
        other->SetBounds(500, 400, 300, 200);
        other->Show();
        WaitPainted(other->Handle());
        Settle(400);
        return ScreenPixel(650, 520);
    }
    std::unique_ptr<TForm> form, other;
    TDSVideoWindowEx2* window = nullptr;
};

TEST_F(WindowManager, AltF4ClosesAnOrdinaryFormButNotTheFullScreenForm) {
    other = std::make_unique<TForm>(nullptr);
    other->SetBounds(100, 100, 200, 150);
    other->Show();
    // This half is the control: unless Alt+F4 closes an ordinary form here, its refusal by the
    // full-screen form would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() != nullptr; }, 3000));
    Settle(300);
    PressAltF4();
    EXPECT_TRUE(WaitUntil([&] { return !other->Visible(); }, 3000)) << "Alt+F4 reaches forms here";

    window->StartFullScreen();
    TForm* host = window->FullScreenForm();
    ASSERT_TRUE(WaitUntil([&] { return HasFullScreenState(XIdOf(host->FrameHandle())); }, 3000));
    Settle(300);
    PressAltF4();
    // A fixed wait, since the expected result is that nothing happens; a close needs time to
    // arrive before the checks.
    Settle(800);
    EXPECT_TRUE(host->Visible());
    EXPECT_TRUE(window->FullScreen());
    EXPECT_EQ(window->Parent(), host);
    window->NormalPlayback();
    EXPECT_FALSE(host->Visible());
}

TEST_F(WindowManager, TopMostKeepsTheFullScreenFormAboveLaterWindows) {
    window->SetTopMost(true);
    window->StartFullScreen();
    Settle(400);
    EXPECT_EQ(ShowOtherAndLook(), RGB(0, 0, 0)) << "the full-screen form stays on top";
    window->NormalPlayback();
    // Takes the red form away so that the second round starts without it and shows it anew after
    // full screen.
    other.reset();

    window->SetTopMost(false);
    window->StartFullScreen();
    Settle(400);
    EXPECT_EQ(ShowOtherAndLook(), RGB(255, 0, 0)) << "without it a later window comes above";
    window->NormalPlayback();
}

}  // namespace
}  // namespace vantaro::test
