// Handles: issued once, stale after destruction, recreated under a new parent.
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vantaro {
namespace {

// Creates, moves, restyles and destroys windows, and checks what their handles, their parents and
// the Qt widgets behind them report. TopLevel and Child supply the plain windows; tests that watch
// messages pass their own procedure instead. WidgetFromHandle and HandleFromWidget link the two
// sides, and once a window is gone its handle is just a stale value that calls refuse. Destroying
// a window takes its descendants along, so the tests mostly clean up by destroying the top-level
// ones.
HWND TopLevel(const char* caption = "top") {
    return CreateWindowEx(0, "TestForm", caption, WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr);
}

// The parent must be a live window, since WS_CHILD without one is refused. TopLevel windows are
// created without WS_VISIBLE, so a child of one has the visible style bit while nothing shows.
HWND Child(HWND parent, const char* cls = "TestChild", const char* caption = "") {
    return CreateWindowEx(0, cls, caption, WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, parent, nullptr);
}

TEST(WindowLifecycle, RecreatedUnderNewParentGetsNewHandleAndOldOneIsStale) {
    HWND a = TopLevel("a");
    HWND b = TopLevel("b");
    HWND child = Child(a, "TestChild", "video");
    ASSERT_TRUE(IsWindow(child));
    ASSERT_EQ(GetParent(child), a);

    ASSERT_TRUE(DestroyWindow(child));
    HWND again = Child(b, "TestChild", "video");

    EXPECT_NE(again, child);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(again));
    EXPECT_EQ(GetParent(again), b);
    // The old parent must have forgotten the child, and the new one must list it under its new
    // handle.
    EXPECT_EQ(FindWindowEx(a, nullptr, "TestChild", "video"), nullptr);
    EXPECT_EQ(FindWindowEx(b, nullptr, "TestChild", "video"), again);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(WindowLifecycle, HandlesAreNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        HWND h = AllocateHWnd(nullptr);
        // insert reports false in second for a value already in the set. Each window is destroyed
        // before the next is made, which gives a freed handle every chance to come back.
        ASSERT_TRUE(seen.insert(h).second);
        DeallocateHWnd(h);
        HWND w = TopLevel();
        ASSERT_TRUE(seen.insert(w).second);
        DestroyWindow(w);
    }
}

TEST(WindowLifecycle, DestroyTellsParentThenChildrenAndRetiresTheWholeTree) {
    std::vector<HWND> destroyed;
    auto recorder = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_DESTROY) {
            destroyed.push_back(h);
            EXPECT_TRUE(IsWindow(h));  // still valid while it hears WM_DESTROY
        }
        return DefWindowProc(h, msg, wp, lp);
    };
    HWND top = CreateWindowEx(0, "TestForm", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, recorder);
    HWND mid = CreateWindowEx(0, "TestChild", "", WS_CHILD, 0, 0, 50, 50, top, recorder);
    HWND leaf = CreateWindowEx(0, "TestChild", "", WS_CHILD, 0, 0, 20, 20, mid, recorder);
    // A QPointer turns null when its widget is deleted, so it shows the widget's end without
    // keeping it alive.
    QPointer<QWidget> widget = WidgetFromHandle(top);

    ASSERT_TRUE(DestroyWindow(top));

    // The parent hears WM_DESTROY before its children, so a procedure can still reach them at that
    // point.
    EXPECT_EQ(destroyed, (std::vector<HWND>{top, mid, leaf}));
    for (HWND h : {top, mid, leaf}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(top));
    // The widget may be deleted only after DestroyWindow has returned, hence the wait; the check
    // that counts is the next line.
    test::WaitUntil([&] { return widget.isNull(); });
    EXPECT_TRUE(widget.isNull());
}

TEST(WindowLifecycle, CallsOnStaleHandlesFailQuietly) {
    HWND parent = TopLevel();
    HWND stale = Child(parent);
    DestroyWindow(stale);
    // Distinct values, so that a failing call which still writes to its output is noticed.
    RECT r{1, 2, 3, 4};
    POINT p{7, 8};
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(stale, HWND_TOP, 0, 0, 10, 10, 0));
    EXPECT_FALSE(GetWindowRect(stale, &r));
    EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(ClientToScreen(stale, &p));
    EXPECT_EQ(p, (POINT{7, 8}));
    EXPECT_EQ(SetParent(stale, parent), nullptr);
    // A stale handle is refused as the new parent as well as the window to be moved.
    EXPECT_EQ(SetParent(parent, stale), nullptr);
    EXPECT_EQ(GetParent(stale), nullptr);
    EXPECT_EQ(GetWindowLong(stale, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLong(stale, GWL_STYLE, WS_CHILD), 0);
    EXPECT_FALSE(SetWindowText(stale, "x"));
    EXPECT_EQ(GetWindowText(stale), "");
    EXPECT_EQ(SendMessage(stale, WM_USER, 0, 0), 0);
    EXPECT_FALSE(InvalidateRect(stale, nullptr, TRUE));
    EXPECT_EQ(WidgetFromHandle(stale), nullptr);
    EXPECT_FALSE(SetWindowProc(stale, nullptr));
    DestroyWindow(parent);
}

TEST(WindowLifecycle, CreateFailsWhenCreateMessageRefusesOrParentIsMissing) {
    bool destroyed = false;
    HWND refused = CreateWindowEx(0, "TestForm", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                  [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                      // Answering -1 to WM_CREATE cancels the creation: the caller
                                      // gets null, and the half-made window still hears WM_DESTROY
                                      // so it can release what it set up.
                                      if (msg == WM_CREATE) return -1;
                                      if (msg == WM_DESTROY) destroyed = true;
                                      return DefWindowProc(h, msg, wp, lp);
                                  });
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CreateWindowEx(0, "TestChild", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr), nullptr);
}

TEST(WindowLifecycle, WidgetDeletedElsewhereLeavesAStaleHandle) {
    HWND parent = TopLevel();
    auto* button = new QPushButton("Play", WidgetFromHandle(parent));
    // Gives a handle to a widget that Qt code made itself; the parent window is found through the
    // widget's own parent.
    HWND h = AttachWidget(button, "TButton", nullptr);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(HandleFromWidget(button), h);
    EXPECT_EQ(GetParent(h), parent);
    EXPECT_EQ(AttachWidget(button, "TButton", nullptr), nullptr);  // one handle per widget

    // Deleted through Qt and not through DestroyWindow, yet the handle must go stale all the same.
    delete button;
    EXPECT_FALSE(IsWindow(h));
    DestroyWindow(parent);
}

TEST(WindowLifecycle, SetParentMovesBetweenHostsAndRefusesCycles) {
    HWND a = TopLevel("a");
    HWND b = TopLevel("b");
    HWND child = Child(a);
    HWND grandchild = Child(child);

    // The return value is the former parent, hence a and not b.
    EXPECT_EQ(SetParent(child, b), a);
    EXPECT_EQ(GetParent(child), b);
    EXPECT_EQ(WidgetFromHandle(child)->parentWidget(), WidgetFromHandle(b));
    // Accepting this would make child its own ancestor. The refusal returns null and leaves the
    // parent as it was.
    EXPECT_EQ(SetParent(child, grandchild), nullptr);  // its own descendant
    EXPECT_EQ(GetParent(child), b);

    // A null parent turns the child into a top-level window, and its WS_CHILD bit goes with it.
    EXPECT_EQ(SetParent(child, nullptr), b);
    EXPECT_TRUE(WidgetFromHandle(child)->isWindow());
    EXPECT_EQ(GetWindowLong(child, GWL_STYLE) & static_cast<LONG>(WS_CHILD), 0);
    // Null here does not mean failure: the window had no parent to return. The style check that
    // follows shows that the move took place.
    EXPECT_EQ(SetParent(child, a), nullptr);
    EXPECT_NE(GetWindowLong(child, GWL_STYLE) & static_cast<LONG>(WS_CHILD), 0);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(WindowLifecycle, StyleChangesChangeWhatTheWindowIs) {
    HWND parent = TopLevel();
    HWND child = Child(parent);
    QWidget* w = WidgetFromHandle(child);
    LONG style = GetWindowLong(child, GWL_STYLE);
    EXPECT_NE(style & static_cast<LONG>(WS_VISIBLE), 0);

    // The bits are combined as DWORD because WS_POPUP is the top bit of 32, which a signed LONG
    // cannot hold as a positive value.
    SetWindowLong(child, GWL_STYLE, static_cast<LONG>((static_cast<DWORD>(style) & ~WS_CHILD) | WS_POPUP));
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(GetParent(child), parent);  // now owned by its former parent

    // The style is replaced as a whole, not merged, so any bit left out is switched off.
    SetWindowLong(child, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_FALSE(w->isWindow());
    EXPECT_FALSE(IsWindowVisible(child));  // WS_VISIBLE was left out
    // Returns the value held before, which is 0 because nothing was stored yet.
    EXPECT_EQ(SetWindowLongPtr(child, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), 1234);
    DestroyWindow(parent);
}

TEST(WindowLifecycle, MessageOnlyWindowGetsMessagesButIsNeverFound) {
    std::vector<UINT> got;
    HWND h = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        got.push_back(msg);
        return 7;
    });
    EXPECT_EQ(SendMessage(h, WM_APP + 1, 0, 0), 7);
    EXPECT_TRUE(PostMessage(h, WM_APP + 2, 0, 0));
    test::WaitUntil([&] { return got.size() >= 2; });
    // Exactly these two: the procedure heard no message during AllocateHWnd, unlike a window from
    // CreateWindowEx with its WM_CREATE.
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, nullptr, nullptr) == h, false);
    EXPECT_EQ(WidgetFromHandle(h), nullptr);
    DeallocateHWnd(h);
    EXPECT_FALSE(IsWindow(h));
    // Deallocating still delivers WM_DESTROY, as the last message the procedure gets.
    EXPECT_EQ(got.back(), WM_DESTROY);
}

}  // namespace
}  // namespace vantaro
