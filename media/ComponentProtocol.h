// How components work with a TFilterGraph. A component that contributes a filter
// of its own implements IFilter: the graph adds that filter whenever it builds a
// graph and removes it whenever it tears one down, telling the component before
// and after each step. A component that follows the graph implements IEvent: it
// hears every queued graph event and every control step (play, pause, stop,
// rendering, activation). The graph never owns an attached component, so the
// AddRef/Release of these interfaces need not count.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <string>

namespace vantaro {

// What is happening to a component's filter.
enum TFilterOperation : int {
    foAdding = 0,    // about to be added: have it ready, GetFilter is called next
    foAdded = 1,     // now in the graph
    foRemoving = 2,  // about to be removed: still in the graph
    foRemoved = 3,   // removed from the graph
    foRefresh = 4,   // not sent by the filter graph
};

// A control step of the filter graph component.
enum TControlEvent : int {
    cePlay = 0,
    cePause = 1,
    ceStop = 2,
    ceFileRendering = 3,
    ceFileRendered = 4,
    ceDVDRendering = 5,
    ceDVDRendered = 6,
    ceActive = 7,
};

struct IFilter : IUnknown {
    VANTARO_INTERFACE("{887F94DA-29E9-44C6-B48E-1FBF0FB59878}", IUnknown)
    // The component's current filter (a new reference); null when it has none yet.
    virtual ComPtr<IBaseFilter> GetFilter() = 0;
    // The name under which the graph adds the filter.
    virtual std::string GetName() = 0;
    // The graph always passes Param = 0.
    virtual void NotifyFilter(TFilterOperation Operation, LONG Param) = 0;
};

struct IEvent : IUnknown {
    VANTARO_INTERFACE("{6C0DCD7B-1A98-44EF-A6D5-E23CBC24E620}", IUnknown)
    // One queued graph event with its two parameters. The parameters are
    // pointer-sized because some events carry interface pointers.
    virtual void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) = 0;
    virtual void ControlEvent(TControlEvent Event, LONG Param) = 0;
};

}  // namespace vantaro
