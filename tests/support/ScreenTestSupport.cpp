/*
 * Waits by running the message loop on the calling thread in 5 ms steps, so that painting can go
 * on, and reads pixels back through the primary screen.
 */
#include "tests/support/ScreenTestSupport.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/painting/Painting.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace vantaro::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // One last check, as the condition may have come true since the loop tested it.
        if (timer.elapsed() > timeoutMs) return condition();
        ProcessMessages();
        QThread::msleep(5);
    }
    return true;
}

bool WaitPainted(HWND hwnd) {
    // An empty update region means no paint is pending.
    return WaitUntil([hwnd] { return !GetUpdateRect(hwnd, nullptr, FALSE); });
}

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        ProcessMessages();
        QThread::msleep(5);
    }
}

QImage GrabScreen(const RECT& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

COLORREF ScreenPixel(int x, int y) {
    // RECT excludes its right and bottom edges, so this is one pixel.
    QRgb p = GrabScreen(RECT{x, y, x + 1, y + 1}).pixel(0, 0);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

}  // namespace vantaro::test
