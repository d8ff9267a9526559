#include "VideoWindowHost.h"

#include "FilterGraph.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/Screen.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/painting/DirectPaint.h"

namespace vantaro {

void AttachVideoComponent(TFilterGraph*& Current, TFilterGraph* Value, IFilter* Filter, IEvent* Event,
                          TComponent* Self) {
    if (Current) {
        Current->RemoveFilter(Filter);
        Current->RemoveEventNotifier(Event);
        Current->RemoveFreeNotification(Self);
    }
    if (Value) {
        Value->InsertFilter(Filter);
        Value->InsertEventNotifier(Event);
        Value->FreeNotification(Self);  // told when the graph goes, whoever owns it
    }
    Current = Value;
}

std::unique_ptr<TForm> CreateFullScreenHost(TColor Color, TCloseQueryEvent OnCloseQuery) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetColor(Color);
    form->SetDefaultMonitor(dmDesktop);
    form->SetBorderStyle(bsNone);
    form->SetOnCloseQuery(std::move(OnCloseQuery));
    return form;
}

void PrepareFullScreenHost(TForm* Host) {
    if (!Host) return;
    Host->HandleNeeded();
    SetPaintsDirectly(Host->FrameHandle(), true);
}

TRect MonitorRect(TMonitor* Monitor) {
    return Bounds(Monitor->Left(), Monitor->Top(), Monitor->Width(), Monitor->Height());
}

TMonitor* OrPrimary(TMonitor* Monitor) {
    if (Monitor) return Monitor;
    for (int i = 0; i < Screen->MonitorCount(); ++i)
        if (Screen->Monitors(i)->Primary()) return Screen->Monitors(i);
    return Screen->MonitorCount() > 0 ? Screen->Monitors(0) : nullptr;
}

TMonitor* MonitorNearest(HWND Window) {
    HMONITOR nearest = vantaro::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST);
    for (int i = 0; i < Screen->MonitorCount(); ++i)
        if (Screen->Monitors(i)->Handle() == nearest) return Screen->Monitors(i);
    return nullptr;
}

}  // namespace vantaro
