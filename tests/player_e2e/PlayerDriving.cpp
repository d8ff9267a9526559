/*
 * Keeps the message loop turning while a test waits, triggers menu actions and buttons through
 * their widgets, and runs a script inside the player. WaitFor and Settle deliver messages
 * themselves, so a script that is called from the loop still sees the effects of what it does.
 * RunPlayerWithScript starts a polling timer before RunPlayer blocks, and that timer hands over to
 * the script once.
 */
#include "PlayerDriving.h"

#include "app/DockingVideo.h"
#include "app/MainForm.h"
#include "app/Player.h"

#include "platform/vcl/Application.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantaro::test {

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // The condition is tested before the clock, so one that already holds succeeds whatever
        // the limit.
        if (std::chrono::steady_clock::now() > until) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Settle() {
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChooseMenuItem(TForm& Form, const char* Caption) {
    QWidget* frame = WidgetFromHandle(Form.FrameHandle());
    ASSERT_NE(frame, nullptr);
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->text() == QString::fromUtf8(Caption)) {
            action->trigger();
            return;
        }
    FAIL() << "no menu item " << Caption;
}

void PressButton(TWinControl& Button) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetFromHandle(Button.Handle()));
    ASSERT_NE(button, nullptr);
    button->click();
}

int RunPlayerWithScript(const std::function<void()>& Script, const std::string& FileName,
                        const std::function<bool()>& Ready) {
    // A timer, not the application's idle handler: the video window takes that for itself.
    bool scheduled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&scheduled, &poll, &Script, &Ready] {
        if (scheduled || !frmVideoForm || (Ready && !Ready())) return;
        scheduled = true;
        poll.stop();
        // The script starts from an event of its own, after the poll has stopped.
        QTimer::singleShot(0, [&Script] {
            Script();
            // A failed ASSERT only returns from Script, so the form is still closed and RunPlayer
            // can end.
            if (!Application->Terminated() && MainForm) MainForm->Close();
        });
    });
    poll.start();
    int result = RunPlayer(FileName);
    poll.stop();
    return result;
}

}  // namespace vantaro::test
