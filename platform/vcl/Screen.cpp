#include "Screen.h"

#include "Exception.h"

#include "platform/win/loop/Gui.h"

namespace vantaro {

namespace {
// Deletes the screen at program exit. It must stay defined above Screen, which copies its pointer
// during initialisation.
struct ScreenHolder {
    TScreen* screen = new TScreen(nullptr);
    ~ScreenHolder() { delete screen; }
} gScreenHolder;
}  // namespace

TScreen* Screen = gScreenHolder.screen;

void TScreen::Refresh() {
    EnsureGui();
    int count = GetMonitorCount();
    bool same = static_cast<int>(FMonitors.size()) == count;
    for (int i = 0; same && i < count; ++i) same = FMonitors[static_cast<size_t>(i)]->Handle() == GetMonitorAt(i);
    if (same) return;
    FMonitors.clear();
    for (int i = 0; i < count; ++i) FMonitors.push_back(std::make_unique<TMonitor>(GetMonitorAt(i), i));
}

int TScreen::MonitorCount() {
    Refresh();
    return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
    Refresh();
    if (Index < 0 || Index >= static_cast<int>(FMonitors.size()))
        throw Exception("Monitor index out of range (" + std::to_string(Index) + ")");
    return FMonitors[static_cast<size_t>(Index)].get();
}

TMonitor* TScreen::MonitorFromWindow(HWND Window) {
    Refresh();
    // The qualifier picks the free function; unqualified, the name would find this member.
    HMONITOR h = vantaro::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST);
    for (auto& m : FMonitors)
        if (m->Handle() == h) return m.get();
    // Without a match the first monitor stands in, and null is returned only when the list is
    // empty.
    return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

int TScreen::Width() { return MonitorCount() > 0 ? Monitors(0)->Width() : 0; }
int TScreen::Height() { return MonitorCount() > 0 ? Monitors(0)->Height() : 0; }

}  // namespace vantaro
