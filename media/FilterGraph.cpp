// TFilterGraph: construction, destruction, Loaded and interface lookup.
#include "FilterGraph.h"

#include "platform/vcl/Application.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowProc.h"

namespace vantaro {

TFilterGraph::TFilterGraph(TComponent* AOwner) : TComponent(AOwner) {
    FNotifyWindow = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (!FNotifyWindow) return DefWindowProc(hwnd, msg, wParam, lParam);  // still being made
        TMessage message{msg, wParam, lParam, 0};
        WndProc(message);
        return message.Result;
    });
    FVolume = 10000;
    FBalance = 0;
    FRate = 1.0;
    FLinearVolume = true;
}

TFilterGraph::~TFilterGraph() {
    // Deactivation runs while the hidden window still exists. A destructor cannot
    // pass an exception on, so one raised by an attached component is reported
    // like any other and the platform objects are released regardless.
    try {
        SetActive(false);
    } catch (...) {
        if (Application) Application->HandleException(this);
        ReleasePlatformObjects();
    }
    DeallocateHWnd(FNotifyWindow);
    FNotifyWindow = nullptr;
}

void TFilterGraph::Loaded() {
    if (FAutoCreate && !ComponentState().Contains(csDesigning)) SetActive(true);
    TComponent::Loaded();
}

HRESULT TFilterGraph::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::iid || riid == IServiceProvider::iid)
        *ppv = static_cast<IServiceProvider*>(this);
    else if (riid == IAMFilterGraphCallback::iid)
        *ppv = static_cast<IAMFilterGraphCallback*>(this);
    else if (riid == IAMGraphBuilderCallback::iid)
        *ppv = static_cast<IAMGraphBuilderCallback*>(this);
    if (*ppv) return S_OK;
    if (!FActive) return E_NOINTERFACE;
    return QueryPlatformObjects(riid, ppv);
}

// Asks the platform objects of the mode in order; the last failure when none answers.
HRESULT TFilterGraph::QueryPlatformObjects(REFIID riid, void** ppv) {
    HRESULT hr = E_NOINTERFACE;
    if (FMode == gmCapture && FCaptureBuilder) {
        hr = FCaptureBuilder->QueryInterface(riid, ppv);
        if (SUCCEEDED(hr)) return hr;
    }
    if (FMode == gmDVD && FDVDBuilder) {
        hr = FDVDBuilder->QueryInterface(riid, ppv);
        if (SUCCEEDED(hr)) return hr;
        hr = FDVDBuilder->GetDvdInterface(riid, ppv);
        if (SUCCEEDED(hr)) return hr;
    }
    if (FGraphManager) hr = FGraphManager->QueryInterface(riid, ppv);
    return hr;
}

ULONG TFilterGraph::AddRef() { return static_cast<ULONG>(-1); }
ULONG TFilterGraph::Release() { return static_cast<ULONG>(-1); }

}  // namespace vantaro
