/*
 * Connects video controls to a filter graph, places their renderer windows and supplies the form
 * and monitor geometry for full screen. Everything here is a free function without state of its
 * own; the caller keeps the graph pointer, the renderer and the host form. A host is created first
 * and then prepared, which creates its native handle and asks for direct painting.
 */
#include "VideoWindowHost.h"

#include "FilterGraph.h"
#include "PinList.h"

#include "platform/com/Utf16.h"
#include "platform/win/windows/WindowStyles.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/Screen.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/painting/DirectPaint.h"

namespace vantaro {

void AttachVideoComponent(TFilterGraph*& Current, TFilterGraph* Value, IFilter* Filter, IEvent* Event,
                          TComponent* Self) {
    // Detaching comes first, so passing the current graph again removes and re-inserts the
    // component.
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

HRESULT QueryVideoComponent(REFIID riid, void** ppv, IEvent* Event, IFilter* Filter, IBaseFilter* Renderer) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered here, ahead of the renderer, so the control keeps its own identity.
    // These pointers go out without an AddRef.
    if (riid == IUnknown::iid || riid == IEvent::iid)
        *ppv = Event;
    else if (riid == IFilter::iid)
        *ppv = Filter;
    if (*ppv) return S_OK;
    if (Renderer) return Renderer->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

void DisconnectPins(IBaseFilter* Filter) {
    TPinList pins(Filter);
    for (int i = 0; i < pins.Count(); ++i) pins[i]->Disconnect();
}

void StopAndDisconnect(IBaseFilter* Renderer) {
    if (!Renderer) return;
    // A DirectShow filter refuses to disconnect its pins unless it is stopped.
    Renderer->Stop();
    DisconnectPins(Renderer);
}

void PlaceRendererWindow(IVideoWindow* Window, HWND Control, LONG Style, LONG StyleEx, const TRect& Bounds,
                         const std::string& Caption) {
    Window->put_WindowStyle(static_cast<LONG>(static_cast<DWORD>(Style) | WS_CHILD | WS_CLIPSIBLINGS));
    Window->put_WindowStyleEx(StyleEx);
    // The call takes a size, not a far corner: left 10 and right 330 give width 320.
    Window->SetWindowPosition(Bounds.left, Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
    if (!Caption.empty()) {
        // Text that fails to convert becomes an empty caption.
        std::u16string caption = Utf8ToUtf16(Caption).value_or(u"");
        Window->put_Caption(caption.c_str());
    }
    Window->put_MessageDrain(reinterpret_cast<OAHWND>(Control));
}

std::unique_ptr<TForm> CreateFullScreenHost(TColor Color, TCloseQueryEvent OnCloseQuery) {
    // With no owner component, the returned unique_ptr alone deletes the form.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetColor(Color);
    form->SetDefaultMonitor(dmDesktop);
    form->SetBorderStyle(bsNone);
    form->SetOnCloseQuery(std::move(OnCloseQuery));
    return form;
}

void PrepareFullScreenHost(TForm* Host) { PaintHostDirectly(Host); }

bool PaintHostDirectly(TForm* Host) {
    if (!Host) return false;
    // The frame handle is read next, so the window must exist by then.
    Host->HandleNeeded();
    return SetPaintsDirectly(Host->FrameHandle(), true);
}

TRect MonitorRect(TMonitor* Monitor) {
    return Bounds(Monitor->Left(), Monitor->Top(), Monitor->Width(), Monitor->Height());
}

TMonitor* OrPrimary(TMonitor* Monitor) {
    if (Monitor) return Monitor;
    for (int i = 0; i < Screen->MonitorCount(); ++i)
        if (Screen->Monitors(i)->Primary()) return Screen->Monitors(i);
    // No monitor is marked primary: the first listed one serves.
    return Screen->MonitorCount() > 0 ? Screen->Monitors(0) : nullptr;
}

TMonitor* MonitorNearest(HWND Window) {
    // Matching is by handle, against the monitors Screen lists.
    HMONITOR nearest = vantaro::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST);
    for (int i = 0; i < Screen->MonitorCount(); ++i)
        if (Screen->Monitors(i)->Handle() == nearest) return Screen->Monitors(i);
    return nullptr;
}

}  // namespace vantaro
