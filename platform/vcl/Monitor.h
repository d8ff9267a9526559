// One monitor of the screen, as Screen lists it: its handle (what MonitorFromWindow
// returns) and its rectangle on the virtual desktop.
#pragma once

#include "Object.h"
#include "Types.h"

#include "platform/win/desktop/Monitor.h"

namespace vantaro {

class TMonitor : public TObject {
public:
    TMonitor(HMONITOR Handle, int MonitorNum) : FHandle(Handle), FMonitorNum(MonitorNum) {}

    HMONITOR Handle() const { return FHandle; }
    int MonitorNum() const { return FMonitorNum; }
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const;
    int Height() const;
    TRect BoundsRect() const;
    TRect WorkareaRect() const;
    bool Primary() const;

private:
    HMONITOR FHandle;
    int FMonitorNum;
};

}  // namespace vantaro
