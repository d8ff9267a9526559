// Desktop playback where a desktop environment draws its own desktop window over
// the root (run under tests/support/with_window_manager.sh: openbox keeps windows of
// type _NET_WM_WINDOW_TYPE_DESKTOP below all others). The picture shows on that
// window around a normal window and its own child windows, never inside them, and
// the desktop window is back pixel for pixel afterwards, the root beneath it too.
#include "media/Vantaro.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/media_window/WindowTestSupport.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantaro::test {
namespace {

constexpr unsigned long kIconPixel = 0x20C040;  // the desktop window's child ("an icon")
constexpr COLORREF kIconColour = RGB(0x20, 0xC0, 0x40);

COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A desktop window as a file manager shows one: over the whole screen, with a
// finely patterned picture that the server paints wherever it is exposed, and one
// child window. Made through a connection of its own, like another program's.
class ForeignDesktopWindow {
public:
    ForeignDesktopWindow() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        const int s = DefaultScreen(display_);
        const unsigned w = static_cast<unsigned>(DisplayWidth(display_, s));
        const unsigned h = static_cast<unsigned>(DisplayHeight(display_, s));
        const Window root = DefaultRootWindow(display_);
        pattern_ = XCreatePixmap(display_, root, w, h, static_cast<unsigned>(DefaultDepth(display_, s)));
        GC gc = XCreateGC(display_, pattern_, 0, nullptr);
        for (unsigned y = 0; y < h; ++y) {  // rows one pixel apart in changing colours
            XSetForeground(display_, gc, ((y * 29u) & 0xFF) << 16 | (y & 1 ? 0x3000u : 0xA000u) | ((y * 5u) & 0xFF));
            XDrawLine(display_, pattern_, gc, 0, static_cast<int>(y), static_cast<int>(w) - 1, static_cast<int>(y));
        }
        XFreeGC(display_, gc);
        XSetWindowAttributes a;
        a.background_pixmap = pattern_;
        window_ = XCreateWindow(display_, root, 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap, &a);
        Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
        Atom desktop = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&desktop),
                        1);
        Window icon = XCreateSimpleWindow(display_, window_, 20, 80, 30, 30, 0, 0, kIconPixel);
        XMapWindow(display_, icon);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~ForeignDesktopWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XFreePixmap(display_, pattern_);
        XCloseDisplay(display_);
    }
    // Takes it off the screen: the root's own background shows.
    void Unmap() {
        XUnmapWindow(display_, window_);
        XSync(display_, False);
    }
    bool Viewable() const {
        XWindowAttributes a;
        return display_ && XGetWindowAttributes(display_, window_, &a) && a.map_state == IsViewable;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    Pixmap pattern_ = 0;
};

class DesktopWindow : public WindowOnScreen {
protected:
    void SetUp() override {
        RegistryStore::CurrentUser().DeleteKey("Control Panel\\Desktop");
        ASSERT_TRUE(WaitUntil([&] { return desktop.Viewable(); }, 3000));
        Settle(300);
        WindowOnScreen::SetUp();
        Open("av.mp4");
        ASSERT_TRUE(window->OverlayActive());
        PauseAndSettle();
        Settle(300);
    }
    // Neither the desktop window's own picture there (its rows are all alike, and
    // no window lies at x = 1000 before the test moves one) nor the key nor black.
    bool Video(const QImage& before, int x, int y) const {
        const COLORREF c = ScreenPixel(x, y);
        return c != At(before, 1000, y) && c != window->ColorKey() && c != 0;
    }
    // The form's frame on screen, with room for the manager's decorations.
    RECT FormArea() const {
        const QRect g = WidgetFromHandle(form->FrameHandle())->frameGeometry().adjusted(-8, -40, 8, 8);
        return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    }

    ForeignDesktopWindow desktop;
};

TEST_F(DesktopWindow, VideoPlaysOnTheDesktopWindowAroundWindowsAndTheWindowComesBackExactly) {
    const RECT screen{0, 0, 1280, 1024};
    const QImage before = GrabScreen(screen);
    ASSERT_EQ(At(before, 35, 95), kIconColour);
    const POINT inForm = [&] {
        TPoint p = form->ClientToScreen(Point(20, 20));
        return POINT{p.x, p.y};
    }();

    window->StartDesktopPlayback();
    // The picture lies at 10..192 × 10..139 of the screen, over the desktop window.
    ASSERT_TRUE(WaitUntil([&] { return Video(before, 85, 30); }, 3000)) << std::hex << ScreenPixel(85, 30);
    EXPECT_TRUE(Video(before, 125, 30));
    EXPECT_TRUE(Video(before, 45, 125));
    EXPECT_EQ(ScreenPixel(35, 95), kIconColour) << "the desktop window's child is left alone";
    // Inside the form (where the control was): the form's own pixels, once it has
    // painted what the host form, shown there a moment ago, uncovered.
    const COLORREF formColour = SurfacePixel(form->Handle(), 20, 20);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(inForm.x, inForm.y) == formColour; }, 2000));
    Settle(200);
    EXPECT_EQ(ScreenPixel(inForm.x, inForm.y), formColour) << "never over a window";
    // Outside the picture the desktop window shows its own picture, not the key.
    EXPECT_EQ(ScreenPixel(600, 700), At(before, 600, 700));
    // Paused: the part of the picture the form uncovers when it moves away is drawn
    // again, over what the desktop window's exposure painted.
    form->SetLeft(700);
    EXPECT_TRUE(WaitUntil([&] { return Video(before, inForm.x, inForm.y); }, 3000))
        << std::hex << ScreenPixel(inForm.x, inForm.y);
    form->SetLeft(60);
    Settle(300);

    window->NormalPlayback();
    Settle(400);
    const RECT f = FormArea();
    EXPECT_TRUE(SameOutside(before, GrabScreen(screen), f.left, f.top, f.right, f.bottom))
        << "the desktop window is back pixel for pixel";
}

// The root's colour, hidden beneath the desktop window, that another program set
// after this one started is the one it has again after desktop playback.
TEST_F(DesktopWindow, AColourSetFromOutsideBeneathItComesBack) {
    ASSERT_TRUE(SetColourFromOutside(0x3C5A78));
    const RECT screen{0, 0, 1280, 1024};
    Settle(100);
    const QImage before = GrabScreen(screen);

    window->StartDesktopPlayback();
    ASSERT_TRUE(WaitUntil([&] { return Video(before, 85, 30); }, 3000)) << std::hex << ScreenPixel(85, 30);
    window->NormalPlayback();
    Settle(400);
    const RECT f = FormArea();
    EXPECT_TRUE(SameOutside(before, GrabScreen(screen), f.left, f.top, f.right, f.bottom))
        << "the desktop window is back pixel for pixel";
    desktop.Unmap();
    Settle(200);
    QImage plain(1280, 1024, QImage::Format_RGB32);
    plain.fill(QColor(0x3C, 0x5A, 0x78));
    EXPECT_TRUE(SameOutside(plain, GrabScreen(screen), f.left, f.top, f.right, f.bottom))
        << "the root shows the colour it had, " << std::hex << ScreenPixel(1000, 900);
    ResetPlainDesktop(0);
}

// A desktop window that comes up while the video already plays on the bare
// desktop (paused: no next frame draws it by chance).
class DesktopWindowComingUp : public WindowOnScreen {
protected:
    void SetUp() override {
        RegistryStore::CurrentUser().DeleteKey("Control Panel\\Desktop");
        WindowOnScreen::SetUp();
        Open("av.mp4");
        ASSERT_TRUE(window->OverlayActive());
        PauseAndSettle();
        Settle(300);
    }
    bool Video(int x, int y) const {
        const COLORREF c = ScreenPixel(x, y);
        return c != ScreenPixel(1000, y) && c != window->ColorKey() && c != 0;
    }
    // The form's frame on screen, with room for the manager's decorations.
    QRect FormArea() const { return WidgetFromHandle(form->FrameHandle())->frameGeometry().adjusted(-8, -40, 8, 8); }
};

TEST_F(DesktopWindowComingUp, IsDrawnOnAtOnceAndComesBackExactly) {
    window->StartDesktopPlayback();
    ASSERT_TRUE(WaitUntil([&] { return Video(85, 30); }, 3000)) << std::hex << ScreenPixel(85, 30);

    std::optional<ForeignDesktopWindow> desktop;
    desktop.emplace();
    ASSERT_TRUE(WaitUntil([&] { return desktop->Viewable(); }, 3000));
    // Its background covers the root at once; the picture must come back on it.
    EXPECT_TRUE(WaitUntil([&] { return Video(85, 30) && Video(125, 30) && Video(45, 125); }, 3000))
        << std::hex << ScreenPixel(85, 30) << " row " << ScreenPixel(1000, 30);
    EXPECT_EQ(ScreenPixel(35, 95), kIconColour) << "the desktop window's child is left alone";
    EXPECT_EQ(ScreenPixel(600, 700), ScreenPixel(1000, 700)) << "only the picture is drawn on it";

    window->NormalPlayback();
    Settle(400);
    // Where the picture was, the desktop window shows its own rows again (each row
    // is one colour; the icon aside).
    const QImage after = GrabScreen(RECT{0, 0, 1280, 1024});
    const QRect icon(20, 80, 30, 30), formArea = FormArea();
    int wrong = 0;
    for (int y = 10; y < 139; ++y)
        for (int x = 10; x < 192; ++x) {
            const QPoint p(x, y);
            if (!icon.contains(p) && !formArea.contains(p) && At(after, x, y) != At(after, 1000, y)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the picture left on the desktop window";
}

}  // namespace
}  // namespace vantaro::test
