// The application's loop: OnIdle when the queue runs empty, exceptions from handlers
// reported through HandleException while the loop goes on.
#include "platform/vcl/Application.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Screen.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro {
namespace {

// Application is one object shared by the tests in this program. What a test hooks into it has to
// be taken off again in TearDown.
class ApplicationLoop : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        // Collects the messages in Shown instead of putting them up. The function holds this
        // fixture's address, so it must not stay set once the fixture is gone.
        TApplication::MessageShower = [this](const std::string& text) { Shown.push_back(text); };
    }
    void TearDown() override {
        TApplication::MessageShower = nullptr;
        Application->SetOnIdle(nullptr);
        Application->SetOnException(nullptr);
    }
    std::vector<std::string> Shown;
};

TEST_F(ApplicationLoop, IdleIsCalledWhenTheQueueEmpties) {
    int idles = 0;
    int delivered = 0;
    HWND sink = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++delivered;
        return 0;
    });
    for (int i = 0; i < 3; ++i) PostMessage(sink, WM_USER, 0, 0);
    // Not done: the loop calls OnIdle again without waiting.
    Application->SetOnIdle([&](TObject* Sender, bool& Done) {
        EXPECT_EQ(Sender, Application);
        EXPECT_GE(delivered, 3);  // the queue was emptied first
        // The first four calls leave Done false, which makes the loop call again; the fifth sets
        // it to true. The message posted then is the fourth delivery, after the three from before
        // the loop.
        Done = ++idles < 5 ? false : true;
        if (Done) PostMessage(sink, WM_USER, 0, 0);  // what the loop then waits for
    });
    // Six calls at most, so a loop that does not call OnIdle as expected fails the checks below
    // instead of running on.
    for (int i = 0; i < 6 && idles < 5; ++i) Application->HandleMessage();
    EXPECT_EQ(idles, 5);
    EXPECT_EQ(delivered, 4);
    DeallocateHWnd(sink);
}

TEST_F(ApplicationLoop, HandlerExceptionIsReportedAndTheLoopGoesOn) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    // One handler throws the library's Exception and the other a plain int, to cover both ways an
    // error can leave a handler.
    panel->SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int, int) { throw Exception("Cannot render the file"); });
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetOnClick([](TObject*) { throw 42; });
    form.Show();

    int later = 0;
    HWND sink = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++later;
        return 0;
    });
    // Posted ahead of the sink's message, so the handler has thrown before the sink's turn comes.
    // The single HandleMessage call below has to get through both.
    PostMessage(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(sink, WM_USER, 0, 0);
    Application->HandleMessage();
    EXPECT_EQ(Shown, std::vector<std::string>{"Cannot render the file."});
    EXPECT_EQ(later, 1);  // the message after the failing one was still delivered

    // A Qt signal handler that throws something else: reported with an empty message.
    TObject* sender = nullptr;
    std::string message = "unset";
    Application->SetOnException([&](TObject* Sender, const Exception& E) {
        sender = Sender;
        message = E.Message();
    });
    // Clicks the Qt button itself, so the int is thrown inside a Qt signal and not from a posted
    // message. It still has to arrive as an Exception with the button as sender.
    qobject_cast<QPushButton*>(WidgetFromHandle(button->Handle()))->click();
    EXPECT_EQ(sender, button);
    EXPECT_EQ(message, "");
    DeallocateHWnd(sink);
}

// A full stop is added to "No file", while the texts already ending in "." or "!" stay as they
// are.
TEST_F(ApplicationLoop, ShowExceptionEndsTheMessageWithAFullStop) {
    Application->ShowException(Exception("No file"));
    Application->ShowException(Exception("Failed (code 5)."));
    Application->ShowException(Exception("Stop!"));
    EXPECT_EQ(Shown, (std::vector<std::string>{"No file.", "Failed (code 5).", "Stop!"}));
}

TEST_F(ApplicationLoop, ClosingTheMainFormEndsRun) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    bool closed = false;
    main->SetOnClose([&](TObject*, TCloseAction& Action) {
        closed = true;
        EXPECT_EQ(Action, caHide);
    });
    // Posted before Run, so the close request is waiting when the loop starts; without it Run
    // would not return.
    PostMessage(main->FrameHandle(), WM_CLOSE, 0, 0);
    Application->Run();  // returns once the main form closed, its forms freed
    EXPECT_TRUE(closed);
    // The form was freed during Run, so from here on the test asks Application and does not touch
    // the main pointer.
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(Screen, ListsMonitorsWithTheirRectangles) {
    ASSERT_GE(Screen->MonitorCount(), 1);
    TMonitor* m = Screen->Monitors(0);
    EXPECT_GT(m->Width(), 0);
    EXPECT_GT(m->Height(), 0);
    EXPECT_EQ(m->BoundsRect(), Bounds(m->Left(), m->Top(), m->Width(), m->Height()));
    // Valid indexes run from 0 to MonitorCount() - 1, so the count itself is the first one out of
    // range.
    EXPECT_THROW(Screen->Monitors(Screen->MonitorCount()), Exception);
}

}  // namespace
}  // namespace vantaro
