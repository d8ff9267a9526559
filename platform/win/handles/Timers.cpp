#include "platform/win/handles/Timers.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/handles/WindowTable.h"

#include <QTimer>

namespace vantaro {

UINT SetTimer(HWND hwnd, UINT id, UINT elapse) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->destroying) return 0;
    QTimer*& timer = record->timers[id];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [hwnd, id] { SendMessage(hwnd, WM_TIMER, id, 0); });
    }
    timer->start(static_cast<int>(elapse > 0x7FFFFFFF ? 0x7FFFFFFF : elapse));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return FALSE;
    auto it = record->timers.find(id);
    if (it == record->timers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();  // may be inside its own timeout
    record->timers.erase(it);
    return TRUE;
}

}  // namespace vantaro
