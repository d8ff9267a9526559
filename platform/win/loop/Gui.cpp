/*
 * Creates the Qt application and wraps its event loop. InitGui must run before the loop functions
 * are of use; they check for the GUI thread, while QuitMessageLoop forwards its request there.
 */
#include "platform/win/loop/Gui.h"

#include "platform/win/handles/MessageDispatcher.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdlib>

namespace vantaro {

void InitGui(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    const char* display = std::getenv("DISPLAY");
    // Must precede the QApplication constructor, which picks the platform plugin. A platform
    // already set in the environment wins.
    if ((!display || !*display) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the life of the process: widgets and posted messages may outlive main's
    // own objects.
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Created before the GUI is marked as started, so that code which sees the mark finds the
    // dispatcher in place.
    MessageDispatcher::Create();
    MarkGuiStarted();
}

void EnsureGui() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "vantaro";
    static char* argv[] = {name, nullptr};
    InitGui(argc, argv);
}

void ProcessMessages() {
    if (!IsGuiThread()) return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Qt can hold back deleteLater objects during processEvents, so they are flushed explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitAndProcessMessages() {
    if (!IsGuiThread()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ProcessMessages();
}

int RunMessageLoop() {
    if (!IsGuiThread()) return -1;
    return QCoreApplication::exec();
}

void QuitMessageLoop(int exitCode) {
    RunOnGuiThread([exitCode] { QCoreApplication::exit(exitCode); });
}

}  // namespace vantaro
