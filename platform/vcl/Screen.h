// The screen (global Screen): its monitors, listed afresh when their number changes.
#pragma once

#include "Component.h"
#include "Monitor.h"

#include <memory>
#include <vector>

namespace vantaro {

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}

    int MonitorCount();
    // Exception when out of range.
    TMonitor* Monitors(int Index);
    // The monitor nearest to the window.
    TMonitor* MonitorFromWindow(HWND Window);
    // The primary monitor's size.
    int Width();
    int Height();

private:
    void Refresh();
    std::vector<std::unique_ptr<TMonitor>> FMonitors;
};

extern TScreen* Screen;

}  // namespace vantaro
