/*
 * Reads and moves the pointer through QCursor, and hides it with one application-wide override
 * cursor driven by a counter.
 */
#include "platform/win/input/Cursor.h"

#include "platform/win/loop/Gui.h"

#include <QCursor>
#include <QGuiApplication>

namespace vantaro {

namespace {
int displayCount = 0;  // GUI thread only
}

BOOL GetCursorPos(POINT* point) {
    if (!point || !GuiStarted()) return FALSE;
    QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (!IsGuiThread()) return FALSE;
    QCursor::setPos(x, y);
    return TRUE;
}

int ShowCursor(BOOL show) {
    if (!IsGuiThread()) return displayCount;
    int before = displayCount;
    displayCount += show ? 1 : -1;
    // Only crossing zero touches Qt's override stack: 0 to -1 pushes, -1 to -2 does nothing, and
    // -1 to 0 pops.
    if (before >= 0 && displayCount < 0) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    if (before < 0 && displayCount >= 0) QGuiApplication::restoreOverrideCursor();
    return displayCount;
}

}  // namespace vantaro
