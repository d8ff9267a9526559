/*
 * Compares the calling thread with the one the application object lives in, and keeps a separate
 * atomic flag that is set but never cleared here.
 */
#include "platform/win/system/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace vantaro {

namespace {

std::atomic<bool> started{false};

}  // namespace

bool IsGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool GuiStarted() { return started.load(std::memory_order_acquire); }

void MarkGuiStarted() { started.store(true, std::memory_order_release); }

}  // namespace vantaro
