// The framework's timer and the input hooks a program builds on: a form's key preview
// (a key it takes never reaches the focused widget), the mouse wheel, files dropped on a
// window, and a control's hint as its tooltip. Input comes as the toolkit's events on
// the controls' widgets, through the windowing layer's translation.
#include "platform/vcl/Application.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Timer.h"
#include "platform/win/input/Keys.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro {
namespace {

// Drives the hooks on live widgets and compares what the handlers recorded with what was sent. The
// timer test stands alone and needs the event loop to run, so it waits for ticks. The others share
// a fixture that shows a form with a button and a panel, then send Qt events straight to the
// widget behind a control's handle. Such a send returns after delivery, so most results are
// checked at once.
TEST(Timer, TicksWhileEnabledAndGoesOnAfterAFailingHandler) {
    Application->Initialize();
    std::vector<std::string> shown;
    TApplication::MessageShower = [&shown](const std::string& Text) { shown.push_back(Text); };
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(20);
    timer.SetOnTimer([&ticks](TObject*) {
        // The count goes up before the throw, so only tick 1 fails. Reaching 3 ticks with a single
        // message shown means the timer outlived the exception.
        if (++ticks == 1) throw Exception("first tick fails");
    });
    EXPECT_TRUE(test::WaitUntil([&] { return ticks >= 3; }));
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 tests for a prefix, so more text may follow the exception's own
    // message.
    EXPECT_EQ(shown[0].rfind("first tick fails", 0), 0u) << shown[0];
    timer.SetEnabled(false);
    // Taken after the timer is disabled; the 150 ms that follow would hold about seven ticks of 20
    // ms.
    const int stopped = ticks;
    test::Settle(150);
    EXPECT_EQ(ticks, stopped);
    timer.SetEnabled(true);
    timer.SetInterval(0);  // no interval: no ticks either
    test::Settle(150);
    EXPECT_EQ(ticks, stopped);
    // The hook is static and its lambda refers to the local vector, so it must not stay set after
    // the test returns.
    TApplication::MessageShower = nullptr;
}

// The button and the panel are created with the form as owner, so the raw pointers hold only as
// long as the form does.
class InputHooks : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 10, 100, 30);
        button->SetOnClick([this](TObject*) { ++clicks; });
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 60, 100, 60);
        form->Show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can count on
        // a painted panel.
        ASSERT_TRUE(test::WaitPainted(panel->Handle()));
    }

    // The key as the toolkit delivers it to the focused widget (and, left there, to
    // its parents).
    static void Key(TWinControl& Control, int QtKey, const QString& Text) {
        QWidget* widget = WidgetFromHandle(Control.Handle());
        widget->setFocus();
        // Both halves are sent because a Qt button presses on Space down and clicks on Space up.
        // sendEvent takes no ownership, so the events can live on the stack.
        QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
        QKeyEvent release(QEvent::KeyRelease, QtKey, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
        test::Settle(50);
    }

    std::unique_ptr<TForm> form;
    TButton* button = nullptr;
    TPanel* panel = nullptr;
    int clicks = 0;
};

TEST_F(InputHooks, AKeyTheFormTakesNeverReachesTheFocusedWidget) {
    std::vector<unsigned short> previewed;
    form->SetOnKeyDown([&previewed](TObject*, unsigned short& Key, TShiftState) {
        previewed.push_back(Key);
        // The key comes by reference, and setting it to 0 is how the form takes it. It is recorded
        // first, so VK_SPACE still shows up in the list.
        if (Key == VK_SPACE) Key = 0;
    });
    // Without key preview the button has Space to itself and clicks.
    Key(*button, Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(previewed.empty());

    form->SetKeyPreview(true);
    Key(*button, Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 1) << "the button clicked on a key the form took";
    // A key the form leaves goes on to the control as before.
    unsigned short seen = 0;
    button->SetOnKeyDown([&seen](TObject*, unsigned short& Key, TShiftState) { seen = Key; });
    Key(*button, Qt::Key_A, "a");
    // The first Space is absent because preview was off. The last entry is 'A' though the text
    // sent was "a": the code names the key, not the character.
    EXPECT_EQ(previewed, (std::vector<unsigned short>{VK_SPACE, 'A'}));
    EXPECT_EQ(seen, 'A');
}

TEST_F(InputHooks, TheWheelRaisesOnMouseWheelWithItsDeltaAndScreenPoint) {
    int delta = 0;
    TPoint at{};
    panel->SetOnMouseWheel([&](TObject*, TShiftState, int WheelDelta, TPoint MousePos, bool& Handled) {
        // Added up rather than stored, so a wheel event raised twice would give -240 instead of
        // -120.
        delta += WheelDelta;
        at = MousePos;
        Handled = true;
    });
    QWidget* widget = WidgetFromHandle(panel->Handle());
    const QPointF local(5, 5);
    const QPointF global = widget->mapToGlobal(local);
    QWheelEvent down(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    QCoreApplication::sendEvent(widget, &down);
    EXPECT_EQ(delta, -120);
    EXPECT_EQ(at.x, static_cast<int>(global.x()));
    EXPECT_EQ(at.y, static_cast<int>(global.y()));
}

TEST_F(InputHooks, FilesDroppedReachOnDropFilesAndOtherDragsAreRefused) {
    std::vector<std::string> dropped;
    form->SetOnDropFiles([&dropped](TObject*, const std::vector<std::string>& Files) { dropped = Files; });
    QWidget* client = WidgetFromHandle(form->Handle());
    auto drag = [client](const QMimeData& data) {
        QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &enter);
        // A refused enter ends the drag without a drop, as in a real one, so the result tells
        // whether the window took the data.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &drop);
        return true;
    };
    QMimeData files;
    // One web address among local files does not refuse the drag; it is left out and the two local
    // paths keep their order.
    files.setUrls({QUrl::fromLocalFile("/tmp/a film.mkv"), QUrl("https://example.org/x.mkv"),
                   QUrl::fromLocalFile("/tmp/b.ogg")});
    ASSERT_TRUE(drag(files));
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a film.mkv", "/tmp/b.ogg"}));

    struct Case {
        const char* text;
        // Text counts as a file when it is one file URL or one absolute path: "c%20d.mp3" is
        // decoded to "c d.mp3", while a path is taken as it stands. Two paths on two lines are
        // refused.
        std::vector<std::string> files;  // empty: refused
    } cases[] = {{"file:///tmp/c%20d.mp3", {"/tmp/c d.mp3"}},
                 {"/tmp/plain path.wav", {"/tmp/plain path.wav"}},
                 {"https://example.org/x.mkv", {}},
                 {"just words", {}},
                 {"/tmp/a\n/tmp/b", {}}};
    for (const Case& c : cases) {
        dropped.clear();
        QMimeData text;
        text.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(drag(text), !c.files.empty()) << c.text;
        EXPECT_EQ(dropped, c.files) << c.text;
    }

    // The same data was accepted above, so the refusal comes from the handler being gone.
    form->SetOnDropFiles(nullptr);
    dropped.clear();
    EXPECT_FALSE(drag(files)) << "still taking drops without a handler";
    EXPECT_TRUE(dropped.empty());
}

TEST_F(InputHooks, TheHintIsTheTooltipWhileShowHintIsOn) {
    QWidget* widget = WidgetFromHandle(button->Handle());
    button->SetHint("0:42 / 1:31:05");
    EXPECT_TRUE(widget->toolTip().isEmpty());
    button->SetShowHint(true);
    EXPECT_EQ(widget->toolTip().toStdString(), "0:42 / 1:31:05");
    // A new hint must reach the tooltip at once while ShowHint is on, without switching it off and
    // on again.
    button->SetHint("0:43 / 1:31:05");
    EXPECT_EQ(widget->toolTip().toStdString(), "0:43 / 1:31:05");
    button->SetShowHint(false);
    EXPECT_TRUE(widget->toolTip().isEmpty());
}

}  // namespace
}  // namespace vantaro
