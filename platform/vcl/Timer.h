// TTimer: a non-visual component that raises OnTimer every Interval milliseconds
// while it is Enabled, on the GUI thread, from the message loop (WM_TIMER of a hidden
// window of its own). Changing Interval, Enabled or OnTimer restarts the count; with
// no handler or an interval of 0 nothing is raised. An exception escaping OnTimer goes
// to the application's handler and the timer carries on.
#pragma once

#include "Component.h"
#include "Events.h"

#include "platform/com/Types.h"

namespace vantaro {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    void SetOnTimer(TNotifyEvent Value);

private:
    void UpdateTimer();

    HWND FWindow = nullptr;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
};

}  // namespace vantaro
