// TFilterGraph: the hidden window's procedure, draining the graph's event queue
// and handing each event to the listeners, OnDSEvent and its typed event
// (FilterGraphTypedEvents.cpp).
#include "FilterGraph.h"

#include "platform/vcl/Application.h"
#include "platform/win/windows/WindowProc.h"

namespace vantaro {

void TFilterGraph::WndProc(TMessage& Message) {
    if (Message.Msg != WM_GRAPHEVENT) {
        Message.Result = DefWindowProc(FNotifyWindow, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    try {
        HandleEvents();
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(this);
    }
}

// Takes events while the queue answers S_OK at once. A handler may deactivate the
// graph; the loop then stops instead of asking a queue that is no longer ours.
void TFilterGraph::HandleEvents() {
    ComPtr<IMediaEventEx> events = FMediaEvent;
    if (!events) return;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (events.Get() == FMediaEvent.Get() && events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        // The parameters are given back even when a handler raises.
        struct FreeParams {
            IMediaEventEx* queue;
            LONG code;
            LONG_PTR param1, param2;
            ~FreeParams() { queue->FreeEventParams(code, param1, param2); }
        } release{events.Get(), code, param1, param2};
        DoEvent(code, param1, param2);
    }
}

void TFilterGraph::DoEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) {
    GraphEvents(Event, Param1, Param2);
    if (FOnDSEvent) FOnDSEvent(this, Event, Param1, Param2);
    DoTypedEvent(Event, Param1, Param2);
}

}  // namespace vantaro
