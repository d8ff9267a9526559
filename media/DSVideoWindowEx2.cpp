// TDSVideoWindowEx2: construction, attachment to a graph and the answers to it.
#include "DSVideoWindowEx2.h"

#include "FilterGraph.h"
#include "OverlayCallback.h"
#include "VideoWindowHost.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

namespace vantaro {

TDSVideoWindowEx2::TDSVideoWindowEx2(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csReflector});
    SetTabStop(true);
    SetHeight(240);
    SetWidth(320);
    SetColor(clBlack);
    FColorKey = kDefaultColorKey;
    FColorControl = std::make_unique<TColorControl>(this);
    SetAspectMode(rmLetterBox);
    SetZoom(0);
    FOverlayActive = false;
    FNoScreenSaver = false;
    FAutoHideCursor = 0;
    FGraphUpdated = false;
    // The application's idle handler (cursor hiding) is taken by the initialiser of
    // FIdleToken.
    FFullScreenForm = CreateFullScreenForm();
}

TDSVideoWindowEx2::~TDSVideoWindowEx2() {
    BeginDestruction();
    // Only the wallpaper and the desktop colour are put back (csDestroying is set).
    if (FDesktopPlayback) {
        try {
            NormalPlayback();
        } catch (...) {
            if (Application) Application->HandleException(this);
        }
    }
    // A control destroyed while still attached would leave its interfaces in the
    // graph's lists; it detaches itself first. A destructor cannot pass an
    // exception on, so one raised on the way is reported like any other.
    if (FFilterGraph) {
        try {
            SetFilterGraph(nullptr);
        } catch (...) {
            if (Application) Application->HandleException(this);
            FFilterGraph = nullptr;
        }
    }
    // The mixer may outlive the control: it must not report to it any more.
    if (FExclModeVideo) FExclModeVideo->SetCallbackInterface(nullptr, 0);
    FOverlayCallback = nullptr;
    FOverlayMixer = nullptr;
    FVideoWindow = nullptr;
    FGraphRenderer = nullptr;
    ReleaseFullScreenForm();
}

void TDSVideoWindowEx2::Loaded() {
    TCustomControl::Loaded();
    HWND handle = Handle();
    FWindowStyle = GetWindowLong(handle, GWL_STYLE);
    FWindowStyleEx = GetWindowLong(handle, GWL_EXSTYLE);
}

void TDSVideoWindowEx2::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph))
        FFilterGraph = nullptr;
}

// ---- attaching -----------------------------------------------------------------

void TDSVideoWindowEx2::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    Attach(Value);
}

void TDSVideoWindowEx2::SetFilterGraphEx(TFilterGraph* Value) { Attach(Value); }

void TDSVideoWindowEx2::Attach(TFilterGraph* Value) { AttachVideoComponent(FFilterGraph, Value, this, this, this); }

// ---- object model ----------------------------------------------------------------

HRESULT TDSVideoWindowEx2::QueryInterface(REFIID riid, void** ppv) {
    return QueryVideoComponent(riid, ppv, this, this, FRendererFilter.Get());
}

ULONG TDSVideoWindowEx2::AddRef() { return static_cast<ULONG>(-1); }
ULONG TDSVideoWindowEx2::Release() { return static_cast<ULONG>(-1); }

// ---- IFilter -----------------------------------------------------------------------

ComPtr<IBaseFilter> TDSVideoWindowEx2::GetFilter() { return FRendererFilter; }

std::string TDSVideoWindowEx2::GetName() { return Name(); }

void TDSVideoWindowEx2::NotifyFilter(TFilterOperation Operation, LONG /*Param*/) {
    switch (Operation) {
        case foAdding:
            // Every graph gets a fresh renderer. Without one the graph is handed none.
            FGraphUpdated = false;
            FRendererFilter = nullptr;
            RegisterMediaClasses();
            CoCreateInstanceAs(CLSID_VideoRenderer, FRendererFilter.Put());
            break;
        case foAdded:
            FVideoWindow = nullptr;
            if (FRendererFilter) FRendererFilter.As(&FVideoWindow);
            PrepareFullScreenForm();
            break;
        case foRemoving:
            if (FOverlayMixer) {
                FColorControl->RestoreDefault();
                if (FRendererFilter) FRendererFilter->Stop();
                DisconnectPins(FOverlayMixer.Get());
            }
            StopAndDisconnect(FRendererFilter.Get());
            if (FExclModeVideo) FExclModeVideo->SetCallbackInterface(nullptr, 0);
            FOverlayCallback = nullptr;  // the mixer released it
            break;
        case foRemoved:
            FGraphUpdated = false;
            FExclModeVideo = nullptr;
            FOverlayMixer = nullptr;
            FGraphRenderer = nullptr;
            FVideoWindow = nullptr;
            FRendererFilter = nullptr;
            break;
        case foRefresh:
            break;
    }
}

// ---- IEvent ------------------------------------------------------------------------

void TDSVideoWindowEx2::GraphEvent(LONG Event, LONG_PTR /*Param1*/, LONG_PTR /*Param2*/) {
    switch (Event) {
        case EC_PALETTE_CHANGED:
            RefreshVideoWindow();
            break;
        case EC_CLOCK_CHANGED:
            // A new clock means the graph was rebuilt or restarted: put the renderer
            // window back beneath the control and re-apply zoom and aspect mode.
            if (FOverlayActive) SetVideoZOrder();
            SetZoom(FDigitalZoom);
            SetAspectMode(FAspectRatio);
            if (FOverlayActive) ClearBack();
            break;
        default:
            break;
    }
}

void TDSVideoWindowEx2::ControlEvent(TControlEvent Event, LONG /*Param*/) {
    switch (Event) {
        case cePlay:
        case cePause:
            if (!FGraphUpdated) Rebuild();
            if (FOverlayActive && !FOverlayVisible && !FDesktopPlayback) {
                FOverlayVisible = true;
                if (FOnOverlayVisible) FOnOverlayVisible(this, true);
                ClearBack();  // now with the key
            }
            break;
        case ceStop:
            if (!FGraphUpdated) Rebuild();
            if (FOverlayActive && FOverlayVisible) {
                FOverlayVisible = false;
                ClearBack();  // the background without the key, before listeners hear of it
                if (FOnOverlayVisible) FOnOverlayVisible(this, false);
            }
            break;
        case ceFileRendered:
            Rebuild();
            break;
        case ceDVDRendered:
            AdoptRendererAfterDVD();
            break;
        case ceFileRendering:
        case ceDVDRendering:
        case ceActive:
            break;
    }
}

// Builds (or tries) the overlay path and puts the renderer window on the control.
// Without an overlay the renderer paints into its own window, which is still placed
// on the control.
void TDSVideoWindowEx2::Rebuild() {
    FOverlayActive = SUCCEEDED(UpdateGraph());
    if (FOverlayActive) {
        FColorControl->ReadDefault();
        FColorControl->UpdateColorControls();
    }
    RefreshVideoWindow();
}

// The DVD builder may have rendered into a renderer of its own rather than the
// control's; the control then adopts the graph's video renderer.
void TDSVideoWindowEx2::AdoptRendererAfterDVD() {
    if (!FRendererFilter) return;
    FILTER_INFO info{};
    FRendererFilter->QueryFilterInfo(&info);
    bool inGraph = info.pGraph != nullptr;
    if (info.pGraph) info.pGraph->Release();
    if (inGraph || !FFilterGraph) return;

    ComPtr<IFilterGraph> graph;
    FFilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
    if (!graph) return;
    TFilterList filters(graph.Get());
    for (int i = 0; i < filters.Count(); ++i) {
        CLSID classId{};
        filters[i]->GetClassID(&classId);
        if (classId == CLSID_VideoRenderer) {
            FOverlayMixer = nullptr;
            FRendererFilter = nullptr;
            FVideoWindow = nullptr;
            FGraphRenderer = nullptr;
            FRendererFilter = filters[i];
            FRendererFilter.As(&FVideoWindow);
            Rebuild();
            return;
        }
        if (classId == CLSID_VideoMixingRenderer) {
            FOverlayMixer = nullptr;
            FRendererFilter = nullptr;
            FGraphRenderer = nullptr;
            if (FVideoWindow) {
                ComPtr<IBaseFilter> own;
                if (FAILED(FVideoWindow.As(&own)) || !own)
                    throw Exception("The video window's renderer does not support IBaseFilter");
                std::u16string name = Utf8ToUtf16(Name()).value_or(u"");
                graph->AddFilter(own.Get(), name.c_str());
                FRendererFilter = own;
            }
            Rebuild();
            return;
        }
    }
}

}  // namespace vantaro
