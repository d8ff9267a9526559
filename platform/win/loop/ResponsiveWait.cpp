#include "platform/win/loop/ResponsiveWait.h"

#include "platform/win/loop/Gui.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace vantaro {

void ResponsiveSignal::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
    // The GUI thread may be asleep in its event loop: wake it (thread-safe;
    // a wake-up before it sleeps is not lost).
    if (QCoreApplication* app = QCoreApplication::instance())
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
}

bool ResponsiveSignal::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

void ResponsiveSignal::Wait() {
    if (GuiStarted() && IsGuiThread()) {
        while (!IsSet())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

}  // namespace vantaro
