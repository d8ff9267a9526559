/*
 * Keeps a QTimer for each window and id, whose timeouts call the window's procedure with WM_TIMER.
 * The timers live in per-window state, so dropping that state when the handle goes stops them.
 */
#include "platform/win/handles/Timers.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/handles/PerWindow.h"

#include <QTimer>

#include <map>

namespace vantaro {

namespace {

// The timers of one window by id; they stop with the window.
struct WindowTimers {
    WindowTimers() = default;
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;
    ~WindowTimers() {
        for (auto& [timerId, timer] : timers) {
            timer->stop();
            // Deferred, because a window may be destroyed by its own WM_TIMER handler, while the
            // timer is still emitting.
            timer->deleteLater();
        }
    }
    std::map<UINT, QTimer*> timers;
};

PerWindow<WindowTimers>& AllTimers() {
    static PerWindow<WindowTimers>& all = *new PerWindow<WindowTimers>;
    return all;
}

}  // namespace

UINT SetTimer(HWND hwnd, UINT id, UINT elapse) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->destroying) return 0;
    // A reference into the map: a new id starts as null and is filled below, while a known id
    // keeps its QTimer and is just restarted.
    QTimer*& timer = AllTimers().Get(hwnd).timers[id];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [hwnd, id] { SendMessage(hwnd, WM_TIMER, id, 0); });
    }
    // QTimer takes an int, so larger values are capped: 0xFFFFFFFF would turn negative in the
    // cast.
    timer->start(static_cast<int>(elapse > 0x7FFFFFFF ? 0x7FFFFFFF : elapse));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    if (!FindWindowRecord(hwnd)) return FALSE;
    WindowTimers* own = AllTimers().Find(hwnd);
    if (!own) return FALSE;
    auto it = own->timers.find(id);
    if (it == own->timers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();  // may be inside its own timeout
    own->timers.erase(it);
    return TRUE;
}

}  // namespace vantaro
