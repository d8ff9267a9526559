// What the video window controls share: attaching to a TFilterGraph as a filter
// component and a listener (ComponentProtocol.h), answering for their renderer,
// putting its window on the control, the borderless host form that takes a
// control to full screen, and the monitor it covers.
#pragma once

#include "ComponentProtocol.h"

#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>

namespace vantaro {

class TComponent;
class TFilterGraph;
class TForm;
class TMonitor;

// Detaches Self from Current (filter, listener, free notification) and attaches it
// to Value (the same three); Current becomes Value. Either may be null.
void AttachVideoComponent(TFilterGraph*& Current, TFilterGraph* Value, IFilter* Filter, IEvent* Event,
                          TComponent* Self);

// A control's QueryInterface: IUnknown and IEvent as Event, IFilter as Filter, then
// what its renderer (null: none) answers.
HRESULT QueryVideoComponent(REFIID riid, void** ppv, IEvent* Event, IFilter* Filter, IBaseFilter* Renderer);
// Disconnects every pin of Filter.
void DisconnectPins(IBaseFilter* Filter);
// Stops the renderer (null: none) and disconnects its pins, as the graph takes it away.
void StopAndDisconnect(IBaseFilter* Renderer);
// Puts the renderer window on the control: a child of Style and StyleEx over Bounds,
// captioned Caption (unless empty), its messages drained to Control.
void PlaceRendererWindow(IVideoWindow* Window, HWND Control, LONG Style, LONG StyleEx, const TRect& Bounds,
                         const std::string& Caption);

// The full-screen host: a borderless form on the desktop, in Color, whose close
// requests go to OnCloseQuery.
std::unique_ptr<TForm> CreateFullScreenHost(TColor Color, TCloseQueryEvent OnCloseQuery);
// Makes the host's native windows ahead of the first switch (unmapped and small);
// covering a monitor, it paints straight onto the screen rather than through a back
// buffer of the monitor's size.
void PrepareFullScreenHost(TForm* Host);

// Makes a form that holds only the picture's windows (and other windows of ours that
// paint through the window service) paint straight onto the screen, as the
// full-screen host does: the picture then goes from the overlay's frame to the X
// server with no copy in between. False where that cannot be (no X connection of the
// usual layout, a scaled screen); the form then paints through the toolkit as before.
bool PaintHostDirectly(TForm* Host);

TRect MonitorRect(TMonitor* Monitor);
// The primary monitor stands in for a missing one (null when there is none at all).
TMonitor* OrPrimary(TMonitor* Monitor);
// The listed monitor nearest to the window; null when none matches.
TMonitor* MonitorNearest(HWND Window);

}  // namespace vantaro
