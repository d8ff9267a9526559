// The GUI thread's receiver of posted messages. PostMessage wraps each message in an
// event queued to this object; Qt delivers events queued to one receiver in order, and
// the dispatcher hands each to its window's procedure if the window still lives.
#pragma once

#include "platform/com/Types.h"

#include <QObject>

#include <functional>

namespace vantaro {

class MessageDispatcher : public QObject {
    Q_OBJECT
public:
    // Made by the GUI start-up, on the GUI thread.
    static void Create();
    // Null before the GUI starts. Thread-safe.
    static MessageDispatcher* Instance();

    // Queues a message; false when the GUI has not started. Thread-safe.
    bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Queues a call to run on the GUI thread; false when the GUI has not started.
    bool Run(std::function<void()> call);

protected:
    void customEvent(QEvent* event) override;

private:
    MessageDispatcher() = default;
};

// Runs `call` on the GUI thread later; false when the GUI has not started. Thread-safe.
bool RunOnGuiThread(std::function<void()> call);

}  // namespace vantaro
