// TDSVideoWindowEx2: where the renderer window lies, what the control paints
// around and under the picture, and the picture's geometry (aspect mode, zoom).
//
// The control paints its whole client area itself: Color everywhere and, while
// the overlay is visible, the colour key over FVideoRect, where the overlay puts
// the picture. Both are composed off screen and put on the window in one copy, so
// the key area never shows another colour between two repaints.
#include "DSVideoWindowEx2.h"

#include "DigitalZoom.h"
#include "PinList.h"
#include "VideoWindowHost.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Mouse.h"
#include "platform/vcl/PopupMenu.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

#include <limits>

namespace vantaro {

namespace {

// The colour settings of the mixer: those of its first pin, when it has them.
ComPtr<IMixerPinConfig2> FirstPinConfig(IBaseFilter* Mixer) {
    if (!Mixer) return {};
    TPinList pins(Mixer);
    IPin* pin = pins.First();
    if (!pin) return {};
    ComPtr<IMixerPinConfig2> config;
    if (FAILED(pin->QueryInterface(IMixerPinConfig2::iid, config.PutVoid()))) return {};
    return config;
}

// Everything ClearBack makes, given back on every way out.
struct PaintResources {
    HWND window = nullptr;
    HDC windowDC = nullptr;
    HBRUSH background = nullptr;
    HBRUSH key = nullptr;

    ~PaintResources() {
        if (background) DeleteObject(background);
        if (key) DeleteObject(key);
        if (windowDC) ReleaseDC(window, windowDC);
    }
};

}  // namespace

// ---- properties applied to the graph -------------------------------------------

void TDSVideoWindowEx2::SetAspectMode(TRatioModes Value) {
    if (ComponentState().Contains(csDesigning) || !FGraphRenderer || !FOverlayMixer) {
        FAspectRatio = Value;
        return;
    }
    // The mode is the mixer's: kept only when the mixer takes it.
    ComPtr<IMixerPinConfig2> config = FirstPinConfig(FOverlayMixer.Get());
    if (config && SUCCEEDED(config->SetAspectRatioMode(static_cast<AM_ASPECT_RATIO_MODE>(Value))))
        FAspectRatio = Value;
    if (FOverlayActive && !FDesktopPlayback) ClearBack();
}

void TDSVideoWindowEx2::SetZoom(int Value) {
    ZoomRange.Apply(Value);
    if (ComponentState().Contains(csDesigning) || !FGraphRenderer) {
        FDigitalZoom = Value;
        return;
    }
    ComPtr<IBasicVideo2> basic;
    if (FGraphRenderer->QueryInterface(IBasicVideo2::iid, basic.PutVoid()) == S_OK && basic) {
        // Always from the full picture, so zoom values do not accumulate.
        basic->SetDefaultSourcePosition();
        LONG left = 0, top = 0, width = 0, height = 0;
        basic->get_SourceLeft(&left);
        basic->get_SourceTop(&top);
        basic->get_SourceWidth(&width);
        basic->get_SourceHeight(&height);
        // A renderer without a picture yet has no source size to cut from.
        if (width > 0 && height > 0) {
            const TZoomSource source = ZoomSource(Value, width, height);
            basic->put_SourceWidth(source.Width);
            basic->put_SourceHeight(source.Height);
            basic->put_SourceLeft(source.Left);
            basic->put_SourceTop(source.Top);
        }
    }
    FDigitalZoom = Value;
}

// ---- placement -------------------------------------------------------------------

void TDSVideoWindowEx2::RefreshVideoWindow() {
    if (!FVideoWindow || !Parent()) return;
    HWND own = Handle();
    FVideoWindow->put_Owner(reinterpret_cast<OAHWND>(GetParent(own)));
    // Beneath the control before it takes its new size, so that it is never seen
    // in between (a window nobody sees keeps no picture of its size).
    if (FOverlayActive && !FDesktopPlayback) PutRendererBeneath();
    PlaceRendererWindow(FVideoWindow.Get(), own, FWindowStyle, FWindowStyleEx, Bounds(Left(), Top(), Width(), Height()),
                        Name());
    if (Application) Application->ProcessMessages();
    // The messages just handled may have taken the renderer away (the graph
    // deactivated meanwhile); only a renderer still held is told to show.
    if (FVideoWindow) FVideoWindow->put_AutoShow(FDesktopPlayback ? OAFALSE : OATRUE);
    // Taking a new owner puts the renderer window on top of its new siblings; with
    // the overlay it belongs beneath the control, which paints the key and the bars.
    if (FVideoWindow && FOverlayActive && !FDesktopPlayback) PutRendererBeneath();
}

bool TDSVideoWindowEx2::PutRendererBeneath() {
    if (!Parent()) return false;
    HWND own = Handle();
    const std::string caption = Name();
    FRendererWindow = FindWindowEx(GetParent(own), nullptr, "VideoRenderer", caption.c_str());
    if (!FRendererWindow) FRendererWindow = FindWindowEx(nullptr, nullptr, "VideoRenderer", caption.c_str());
    if (!FRendererWindow) return false;
    SetWindowPos(FRendererWindow, own, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS);
    return true;
}

void TDSVideoWindowEx2::SetVideoZOrder() {
    if (!FOverlayActive || !Parent()) return;
    COLORKEY key;
    key.KeyType = CK_INDEX | CK_RGB;
    key.PaletteIndex = 0;
    key.LowColorValue = 0x000F000F;
    key.HighColorValue = 0x000F000F;

    // The renderer window goes by the control's name (RefreshVideoWindow gave it).
    if (!PutRendererBeneath()) return;

    if (!FOverlayMixer) return;
    ComPtr<IMixerPinConfig2> config = FirstPinConfig(FOverlayMixer.Get());
    if (!config) return;
    DWORD colour = 0;
    config->GetColorKey(&key, &colour);
    FColorKey = key.HighColorValue;
    if (FOnColorKeyChanged) FOnColorKeyChanged(this);
}

void TDSVideoWindowEx2::Resize() {
    if (FVideoWindow && !FFullScreen && !FDesktopPlayback && !FSwitchingMode)
        FVideoWindow->SetWindowPosition(Left(), Top(), Width(), Height());
    TCustomControl::Resize();  // OnResize, after the renderer window has followed
}

// ---- window procedure and painting -------------------------------------------------

void TDSVideoWindowEx2::WndProc(TMessage& Message) {
    if (ComponentState().Contains(csDesigning)) {
        TCustomControl::WndProc(Message);
        return;
    }
    switch (Message.Msg) {
        case WM_CONTEXTMENU:
            if (FFullScreen && PopupMenu() && PopupMenu()->AutoPopup()) {
                TPoint at = Mouse->CursorPos();
                PopupMenu()->Popup(at.x, at.y);
                Message.Result = 1;  // the inherited handling leaves it alone then
            }
            break;
        case WM_ERASEBKGND:
            if (FOverlayActive) {
                Message.Result = -1;  // ClearBack paints everything; erasing would flash
                return;
            }
            break;
        case WM_SYSCOMMAND:
            if (FNoScreenSaver) {
                const WPARAM command = Message.WParam & 0xFFF0;
                if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) {
                    Message.Result = 0;
                    return;
                }
            }
            break;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
}

void TDSVideoWindowEx2::Paint() {
    TCustomControl::Paint();
    ClearBack();
}

void TDSVideoWindowEx2::ClearBack() {
    if (ComponentState().Contains(csDestroying)) return;
    // A control without a parent has no window to paint and cannot have one.
    if (!HandleAllocated() && !Parent()) return;
    const int width = ClientWidth();
    const int height = ClientHeight();
    {
        // Straight into the window: it keeps the fills as they are (or in its retained
        // surface) and shows them together at the next repaint, so no window-sized
        // off-screen bitmap is needed.
        PaintResources r;
        r.window = Handle();
        r.windowDC = GetDC(r.window);
        if (r.windowDC) {
            const RECT all{0, 0, width, height};
            // Color is used as the RGB value it holds, also for a system colour.
            r.background = CreateSolidBrush(static_cast<COLORREF>(Color()));
            if (!ComponentState().Contains(csDesigning) && SUCCEEDED(GetVideoInfo()) && FOverlayVisible) {
                // Color around the key rectangle only: at a monitor's size a fill of
                // the whole area first would double the work of every paint.
                for (const RECT& band : RectsOutside(all, FVideoRect)) FillRect(r.windowDC, &band, r.background);
                r.key = CreateSolidBrush(FColorKey);
                FillRect(r.windowDC, &FVideoRect, r.key);
            } else {
                FillRect(r.windowDC, &all, r.background);
            }
        }
    }
    if (FOnPaint) FOnPaint(this);
}

HRESULT TDSVideoWindowEx2::GetVideoInfo() {
    if (!FVideoWindow || !FRendererFilter || !FExclModeVideo || !FGraphRenderer || !FOverlayMixer) return E_FAIL;
    if (FAspectRatio == rmLetterBox) {
        DWORD videoWidth = 0, videoHeight = 0, aspectX = 0, aspectY = 0;
        FExclModeVideo->GetNativeVideoProps(&videoWidth, &videoHeight, &aspectX, &aspectY);
        // A ratio the mixer cannot give (no picture yet) has no proportions to keep:
        // StretchRect then gives the whole client area, as in the other modes.
        constexpr DWORD largest = static_cast<DWORD>(std::numeric_limits<LONG>::max());
        if (aspectX > largest || aspectY > largest) aspectX = aspectY = 0;
        FVideoRect = StretchRect(ClientRect(), RECT{0, 0, static_cast<LONG>(aspectX), static_cast<LONG>(aspectY)});
    } else {
        FVideoRect = ClientRect();
    }
    return S_OK;
}

}  // namespace vantaro
