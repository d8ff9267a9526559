// What a window procedure hears: Qt's events turned into messages, timers, closing.
#include "platform/win/input/Keys.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/Timers.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/Xdotool.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

// Drives one real window with Qt events, real mouse clicks and a timer, and compares the messages
// its procedure receives with the expected ones. The procedure first stores a message as a Heard,
// then lets DefWindowProc act on it unless the test wants the window kept on closing. The record
// is emptied once the window has been painted, so a test sees only what it caused. Events sent
// straight to the widget are checked at once, while results from the window system and timers are
// waited for.
struct Heard {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Heard&, const Heard&) = default;
};

class MessageTranslation : public testing::Test {
protected:
    // The procedure captures this fixture, so the window must not outlive it; TearDown destroys it
    // while the members still exist.
    void SetUp() override {
        window = CreateWindowEx(0, "Listener", "", WS_POPUP | WS_VISIBLE, 500, 500, 100, 80, nullptr,
                                [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                    heard.push_back({msg, wp, lp});
                                    if (msg == WM_CLOSE && hideOnClose) {
                                        ShowWindow(h, SW_HIDE);
                                        return 0;
                                    }
                                    // ticks rises only for WM_TIMER, because the left side of &&
                                    // is tested first. The third tick kills the timer from inside
                                    // its own handler, using the id carried in wParam.
                                    if (msg == WM_TIMER && ++ticks == 3) KillTimer(h, static_cast<UINT>(wp));
                                    return DefWindowProc(h, msg, wp, lp);
                                });
        test::WaitPainted(window);
        heard.clear();
    }
    void TearDown() override { DestroyWindow(window); }

    // Keeps the order of arrival, so back() is the latest message of that kind, and unrelated
    // messages cannot upset a comparison.
    std::vector<Heard> Only(UINT msg) const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.msg == msg) out.push_back(h);
        return out;
    }

    HWND window{};
    std::vector<Heard> heard;
    bool hideOnClose = false;
    int ticks = 0;
};

TEST_F(MessageTranslation, ResizeMoveMouseAndKeys) {
    SetWindowPos(window, nullptr, 510, 520, 120, 90, SWP_NOZORDER);
    test::WaitUntil([&] { return !Only(WM_SIZE).empty() && !Only(WM_MOVE).empty(); });
    ASSERT_FALSE(Only(WM_SIZE).empty());
    // Only the last report counts, as the window may pass through other sizes first. The width is
    // in the low word and the height in the high word: 90 * 65536 + 120 = 5898360.
    EXPECT_EQ(Only(WM_SIZE).back(), (Heard{WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90)}));
    EXPECT_EQ(Only(WM_MOVE).back(), (Heard{WM_MOVE, 0, MAKELPARAM(510, 520)}));

    QWidget* w = WidgetFromHandle(window);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), w->mapToGlobal(QPointF(7, 9)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_EQ(Only(WM_LBUTTONDOWN), (std::vector<Heard>{{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(7, 9)}}));

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 4), w->mapToGlobal(QPointF(3, 4)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    ASSERT_EQ(Only(WM_CONTEXTMENU).size(), 1u);  // the default handling of the right button
    EXPECT_EQ(Only(WM_CONTEXTMENU)[0].wParam, reinterpret_cast<WPARAM>(window));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(w, &key);
    // The key message carries the key code 'A', the character message the event's text 'a'; the 1
    // is the repeat count.
    EXPECT_EQ(Only(WM_KEYDOWN), (std::vector<Heard>{{WM_KEYDOWN, 'A', 1}}));
    EXPECT_EQ(Only(WM_CHAR), (std::vector<Heard>{{WM_CHAR, 'a', 1}}));
    QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &escape);
    EXPECT_EQ(Only(WM_KEYUP).at(0).wParam, VK_ESCAPE);
}

// Real double clicks of both buttons: the second press of each arrives as the
// button's double-click message, not as another button-down.
TEST_F(MessageTranslation, DoubleClicksFromTheWindowSystem) {
    // The window covers 500 to 599 across and 500 to 579 down, so the screen point (540, 530) is
    // inside it.
    ASSERT_TRUE(test::Xdotool({"mousemove", "540", "530", "click", "--repeat", "2", "--delay", "80", "1", "click",
                               "--repeat", "2", "--delay", "80", "3"}));
    auto buttons = [&] {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            if (h.msg >= WM_LBUTTONDOWN && h.msg <= WM_MBUTTONDBLCLK) out.push_back(h.msg);
        return out;
    };
    // Two buttons, two clicks and a press and release for each make 8 messages. The pause
    // afterwards lets a surplus message arrive and fail the comparison.
    test::WaitUntil([&] { return buttons().size() >= 8; });
    test::Settle(100);
    EXPECT_EQ(buttons(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                            WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}));
}

TEST_F(MessageTranslation, ClosingAsksTheProcedureWhichMayKeepTheWindow) {
    hideOnClose = true;
    WidgetFromHandle(window)->close();
    EXPECT_EQ(Only(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));

    hideOnClose = false;  // now the default: destroy
    WidgetFromHandle(window)->close();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Only(WM_DESTROY).size(), 1u);
}

TEST_F(MessageTranslation, TimerTicksUntilKilledFromItsOwnHandler) {
    EXPECT_EQ(SetTimer(window, 42, 5), 42u);
    test::WaitUntil([&] { return ticks >= 3; });
    // 60 ms is twelve periods of 5 ms, long enough for a timer that survived its kill to push
    // ticks past 3.
    test::Settle(60);
    EXPECT_EQ(ticks, 3);
    for (const Heard& h : Only(WM_TIMER)) EXPECT_EQ(h.wParam, 42u);
    EXPECT_FALSE(KillTimer(window, 42));
}

}  // namespace
}  // namespace vantaro
