// TDSVideoWindowVMR: construction, attachment to a graph, the answers to it, placement
// of the renderer window and full screen.
#include "DSVideoWindowVMR.h"

#include "FilterGraph.h"
#include "StretchRect.h"
#include "VideoWindowHost.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

#include <cmath>

namespace vantaro {

// Shows a filter graph's picture through a Video Mixing Renderer that lives only while the control
// is attached. The graph drives it: NotifyFilter creates the renderer, fetches its interfaces and
// drops them again, while graph and control events lead to RefreshVideoWindow, which places the
// renderer window and refits the picture. Full screen moves the control into a separate host form
// and goes through the same refresh. FRendererFilter and FVideoWindow are null between graphs, so
// the methods that use them test them first.
TDSVideoWindowVMR::TDSVideoWindowVMR(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csReflector});
    SetTabStop(true);
    SetHeight(240);
    SetWidth(320);
    SetColor(clBlack);
    if (!ComponentState().Contains(csDesigning))
        FFullScreenForm = CreateFullScreenHost(Color(), [this](TObject* Sender, bool& CanClose) {
            FullScreenCloseQuery(Sender, CanClose);
        });
}

TDSVideoWindowVMR::~TDSVideoWindowVMR() {
    BeginDestruction();
    // A control destroyed while attached would leave its interfaces in the graph's
    // lists; it detaches itself first, reporting what goes wrong on the way.
    if (FFilterGraph) {
        // An exception leaving a destructor would end the program, so a failed detach is reported
        // here and destruction goes on.
        try {
            SetFilterGraph(nullptr);
        } catch (...) {
            if (Application) Application->HandleException(this);
            FFilterGraph = nullptr;
        }
    }
    FMixerBitmap = nullptr;
    FVideoWindow = nullptr;
    FRendererFilter = nullptr;
    ReleaseBitmap();
    // The close handler captures this control, so it is unhooked before the form goes; otherwise
    // the form could call into a half-destroyed object.
    if (FFullScreenForm) FFullScreenForm->SetOnCloseQuery(nullptr);
    FFullScreenForm.reset();
}

// Records the control's own window styles, which RefreshVideoWindow later hands to
// PlaceRendererWindow.
void TDSVideoWindowVMR::Loaded() {
    TCustomControl::Loaded();
    HWND handle = Handle();
    FWindowStyle = GetWindowLong(handle, GWL_STYLE);
    FWindowStyleEx = GetWindowLong(handle, GWL_EXSTYLE);
}

// A graph component being destroyed is forgotten without a detach, so neither the destructor nor
// SetFilterGraph calls into it afterwards.
void TDSVideoWindowVMR::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph))
        FFilterGraph = nullptr;
}

// Null detaches. Setting the same graph again does nothing, which spares the current renderer from
// being replaced.
void TDSVideoWindowVMR::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    AttachVideoComponent(FFilterGraph, Value, this, this, this);
}

// The result is null without a renderer, or when the renderer does not offer the interface;
// callers have to test it.
ComPtr<IVMRMixerControl> TDSVideoWindowVMR::MixerControl() const {
    ComPtr<IVMRMixerControl> mixer;
    if (FRendererFilter) FRendererFilter.As(&mixer);
    return mixer;
}

// ---- object model ----------------------------------------------------------------

HRESULT TDSVideoWindowVMR::QueryInterface(REFIID riid, void** ppv) {
    return QueryVideoComponent(riid, ppv, this, this, FRendererFilter.Get());
}

// The constant count means references do not govern the control's lifetime: an interface pointer
// held elsewhere does not keep it alive, which is why the destructor detaches first.
ULONG TDSVideoWindowVMR::AddRef() { return static_cast<ULONG>(-1); }
ULONG TDSVideoWindowVMR::Release() { return static_cast<ULONG>(-1); }

// ---- IFilter -----------------------------------------------------------------------

ComPtr<IBaseFilter> TDSVideoWindowVMR::GetFilter() { return FRendererFilter; }

std::string TDSVideoWindowVMR::GetName() { return Name(); }

void TDSVideoWindowVMR::NotifyFilter(TFilterOperation Operation, LONG /*Param*/) {
    switch (Operation) {
        case foAdding:
            // Every graph gets a fresh renderer. Without one the graph is handed none.
            FRendererFilter = nullptr;
            RegisterMediaClasses();
            CoCreateInstanceAs(CLSID_VideoMixingRenderer, FRendererFilter.Put());
            break;
        case foAdded:
            FVideoWindow = nullptr;
            FMixerBitmap = nullptr;
            // Creation in foAdding may have failed; both interfaces then stay null and the
            // placement methods do nothing.
            if (FRendererFilter) {
                FRendererFilter.As(&FVideoWindow);
                FRendererFilter.As(&FMixerBitmap);
            }
            PrepareFullScreenHost(FFullScreenForm.get());
            ApplyBitmap();  // the new renderer shows the bitmap the control keeps
            break;
        case foRemoving:
            // The filter is still held at this point because it has to be stopped and
            // disconnected; the references are released in foRemoved.
            StopAndDisconnect(FRendererFilter.Get());
            break;
        case foRemoved:
            FMixerBitmap = nullptr;
            FVideoWindow = nullptr;
            FRendererFilter = nullptr;
            break;
        case foRefresh:
            break;
    }
}

// ---- IEvent ------------------------------------------------------------------------

void TDSVideoWindowVMR::GraphEvent(LONG Event, LONG_PTR /*Param1*/, LONG_PTR /*Param2*/) {
    if (Event == EC_PALETTE_CHANGED || Event == EC_CLOCK_CHANGED) RefreshVideoWindow();
}

// These events also give an aspect mode chosen before there was a picture its chance to take
// effect, since the refresh applies FAspectRatio again.
void TDSVideoWindowVMR::ControlEvent(TControlEvent Event, LONG /*Param*/) {
    switch (Event) {
        case cePlay:
        case cePause:
        case ceFileRendered:
        case ceDVDRendered:
            RefreshVideoWindow();
            break;
        default:
            break;
    }
}

// ---- placement ---------------------------------------------------------------------

void TDSVideoWindowVMR::RefreshVideoWindow() {
    if (!FVideoWindow || !Parent()) return;
    HWND own = Handle();
    // The renderer window is owned by the parent of the control's window, not by the control, so
    // the control's Left and Top serve directly as its position, here and in Resize.
    FVideoWindow->put_Owner(reinterpret_cast<OAHWND>(GetParent(own)));
    PlaceRendererWindow(FVideoWindow.Get(), own, FWindowStyle, FWindowStyleEx, Bounds(Left(), Top(), Width(), Height()),
                        Name());
    SetAspectMode(FAspectRatio);
    if (Application) Application->ProcessMessages();
    // The messages just handled may have taken the renderer away.
    if (FVideoWindow) FVideoWindow->put_AutoShow(OATRUE);
}

void TDSVideoWindowVMR::Resize() {
    if (FVideoWindow) {
        FVideoWindow->SetWindowPosition(Left(), Top(), Width(), Height());
        // The fitted rectangles depend on the control's size, so they are computed anew after each
        // resize.
        SetAspectMode(FAspectRatio);
    }
    TCustomControl::Resize();
}

// The value is stored before anything can fail, so each early return merely postpones it until
// RefreshVideoWindow or Resize calls again.
void TDSVideoWindowVMR::SetAspectMode(TRatioModes Value) {
    FAspectRatio = Value;
    ComPtr<IBasicVideo2> basic;
    if (ComponentState().Contains(csDesigning) || !FRendererFilter ||
        FAILED(FRendererFilter.As(&basic)) || !basic)
        return;
    LONG videoWidth = 0, videoHeight = 0, aspectX = 0, aspectY = 0;
    // Without a picture yet there is nothing to fit: the mode applies once there is.
    if (FAILED(basic->GetVideoSize(&videoWidth, &videoHeight)) || videoWidth <= 0 || videoHeight <= 0) return;
    if (FAILED(basic->GetPreferredAspectRatio(&aspectX, &aspectY)) || aspectX <= 0 || aspectY <= 0) {
        // Without a preferred ratio the pixels are taken as square: a 640 by 480 picture counts as
        // 4:3.
        aspectX = videoWidth;
        aspectY = videoHeight;
    }
    const int width = Width(), height = Height();
    if (width <= 0 || height <= 0) return;
    // Undoes the cut an earlier rmCrop made; otherwise the other modes would go on showing only
    // part of the picture.
    basic->SetDefaultSourcePosition();
    switch (Value) {
        case rmStretched:
            basic->SetDefaultDestinationPosition();
            break;
        case rmLetterBox: {
            const RECT into = StretchRect(RECT{0, 0, width, height}, RECT{0, 0, aspectX, aspectY});
            basic->SetDestinationPosition(into.left, into.top, into.right - into.left, into.bottom - into.top);
            break;
        }
        case rmCrop: {
            // The middle of the picture in the control's shape, over all of it.
            basic->SetDefaultDestinationPosition();
            const double shown = static_cast<double>(aspectX) / aspectY;
            const double area = static_cast<double>(width) / height;
            LONG w = videoWidth, h = videoHeight;
            // A control wider than the picture loses rows, a narrower one columns. For a 640 by
            // 480 picture at 4:3 in a 1600 by 900 control, h becomes 480 * 1.333 / 1.778 = 360,
            // and the source starts at (0, 60). The lower limit of 1 keeps the source from
            // becoming empty.
            if (area > shown)
                h = std::max<LONG>(1, std::lround(videoHeight * shown / area));
            else
                w = std::max<LONG>(1, std::lround(videoWidth * area / shown));
            basic->SetSourcePosition((videoWidth - w) / 2, (videoHeight - h) / 2, w, h);
            break;
        }
    }
}

// ---- full screen ---------------------------------------------------------------------

void TDSVideoWindowVMR::StartFullScreen() { StartFullScreen(MonitorNearest(Handle())); }

void TDSVideoWindowVMR::StartFullScreen(TMonitor* Monitor) {
    // A second call while full screen would overwrite the saved parent and bounds with those of
    // the host. At design time there is no host form.
    if (FFullScreen || !FFullScreenForm) return;
    Monitor = OrPrimary(Monitor);
    if (!Monitor) return;
    PrepareFullScreenHost(FFullScreenForm.get());
    FOldParent = Parent();
    FOldBounds = BoundsRect();
    const TRect area = MonitorRect(Monitor);
    SetParent(FFullScreenForm.get());
    FFullScreenForm->SetBoundsRect(area);
    FFullScreenForm->SetFormStyle(FFullScreenTopMost ? fsStayOnTop : fsNormal);
    FFullScreenForm->Show();
    // Bounds are relative to the host form, so they start at 0,0 even on a monitor whose area
    // begins elsewhere on the desktop.
    SetBounds(0, 0, area.right - area.left, area.bottom - area.top);
    FFullScreen = true;
    // The parent has changed, so the renderer window needs its new owner and size.
    RefreshVideoWindow();
}

void TDSVideoWindowVMR::NormalPlayback() {
    if (!FFullScreen) return;
    // The control leaves the host before the host is hidden, so it does not vanish with it.
    if (FOldParent) SetParent(FOldParent);
    SetBoundsRect(FOldBounds);
    FFullScreenForm->Hide();
    FFullScreen = false;
    RefreshVideoWindow();
}

// While the control lives, a request to close the host is refused and full screen stays on;
// NormalPlayback is the way back.
void TDSVideoWindowVMR::FullScreenCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    // The host goes with the control only.
    CanClose = ComponentState().Contains(csDestroying);
    if (CanClose) NormalPlayback();
}

}  // namespace vantaro
