// What the video window controls share: attaching to a TFilterGraph as a filter
// component and a listener (ComponentProtocol.h), the borderless host form that
// takes a control to full screen, and the monitor it covers.
#pragma once

#include "ComponentProtocol.h"

#include "platform/vcl/Colors.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Types.h"

#include <memory>

namespace vantaro {

class TComponent;
class TFilterGraph;
class TForm;
class TMonitor;

// Detaches Self from Current (filter, listener, free notification) and attaches it
// to Value (the same three); Current becomes Value. Either may be null.
void AttachVideoComponent(TFilterGraph*& Current, TFilterGraph* Value, IFilter* Filter, IEvent* Event,
                          TComponent* Self);

// The full-screen host: a borderless form on the desktop, in Color, whose close
// requests go to OnCloseQuery.
std::unique_ptr<TForm> CreateFullScreenHost(TColor Color, TCloseQueryEvent OnCloseQuery);
// Makes the host's native windows ahead of the first switch (unmapped and small);
// covering a monitor, it paints straight onto the screen rather than through a back
// buffer of the monitor's size.
void PrepareFullScreenHost(TForm* Host);

TRect MonitorRect(TMonitor* Monitor);
// The primary monitor stands in for a missing one (null when there is none at all).
TMonitor* OrPrimary(TMonitor* Monitor);
// The listed monitor nearest to the window; null when none matches.
TMonitor* MonitorNearest(HWND Window);

}  // namespace vantaro
