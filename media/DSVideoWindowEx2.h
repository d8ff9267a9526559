// TDSVideoWindowEx2: a windowed control that shows the video of a TFilterGraph.
// It attaches to the graph as a filter component and as a listener
// (ComponentProtocol.h): whenever the graph is built it contributes a fresh video
// renderer of its own, named after the control, and it keeps that renderer's
// window a child of the control's parent, lying exactly on the control. Moving the
// control to another parent while a file plays therefore only needs the renderer
// window's owner and position re-applied (RefreshVideoWindow).
//
// The overlay path (overlay mixer after rendering, colour key painting, aspect
// modes on the mixer, digital zoom on the renderer, full-screen and desktop
// playback) builds on this class; the places where it joins in are marked below.
#pragma once

#include "ColorControl.h"
#include "DSVideoWindowEx2Caps.h"
#include "ComponentProtocol.h"
#include "DSUtil.h"

#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/PropertyRange.h"

#include <functional>
#include <memory>
#include <string>

namespace vantaro {

class TFilterGraph;
class TForm;
class TMonitor;
class TOverlayCallback;

using TOverlayVisibleEvent = std::function<void(TObject* Sender, bool Visible)>;
using TCursorVisibleEvent = std::function<void(TObject* Sender, bool Visible)>;

class TDSVideoWindowEx2 : public TCustomControl, public IEvent, public IFilter {
public:
    explicit TDSVideoWindowEx2(TComponent* AOwner);
    ~TDSVideoWindowEx2() override;

    void Loaded() override;

    // ---- published properties ------------------------------------------------
    TRatioModes AspectRatio() const { return FAspectRatio; }
    void SetAspectMode(TRatioModes Value);
    int AutoHideCursor() const { return FAutoHideCursor; }  // milliseconds, 0 = off
    void SetAutoHideCursor(int Value) { FAutoHideCursor = Value; }
    int DigitalZoom() const { return FDigitalZoom; }
    static constexpr TPropertyRange ZoomRange{0, 99};
    void SetZoom(int Value);  // Exception outside ZoomRange
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and attaches to Value; nothing when Value is
    // the current graph.
    void SetFilterGraph(TFilterGraph* Value);
    // Detaches and re-attaches even to the current graph: an active graph then
    // removes the control's renderer and adds a new one.
    void SetFilterGraphEx(TFilterGraph* Value);
    bool FullScreenTopMost() const { return FFullScreenTopMost; }
    void SetTopMost(bool Value) { FFullScreenTopMost = Value; }
    TColorControl* ColorControl() const { return FColorControl.get(); }
    // What the overlay can do (read-only; not stored).
    TDSVideoWindowEx2Caps* Capabilities() const { return FCapabilities.get(); }
    bool NoScreenSaver() const { return FNoScreenSaver; }
    // While true, the system command that would start the screen saver or power
    // the monitor down is answered without passing it on (the saver is held off
    // while the control has the focus in the active window).
    void SetNoScreenSaver(bool Value);

    void SetOnColorKeyChanged(TNotifyEvent Value) { FOnColorKeyChanged = std::move(Value); }
    void SetOnOverlayVisible(TOverlayVisibleEvent Value) { FOnOverlayVisible = std::move(Value); }
    void SetOnPaint(TNotifyEvent Value) { FOnPaint = std::move(Value); }
    void SetOnCursorShowHide(TCursorVisibleEvent Value) { FOnCursorShowHide = std::move(Value); }

    // ---- placement ---------------------------------------------------------------
    // Re-applies the renderer window's owner (the control's parent), style,
    // position (the control's bounds), caption and message drain.
    void RefreshVideoWindow();
    // Same as RefreshVideoWindow; the argument is not used.
    void Reseat(TWinControl* /*unused*/) { RefreshVideoWindow(); }
    // Puts the renderer window directly beneath the control and re-reads the key.
    void SetVideoZOrder();
    // Paints the client area in Color and, while the overlay shows, the key
    // rectangle; then raises OnPaint.
    void ClearBack();
    // Recomputes FVideoRect, the key rectangle in client coordinates.
    HRESULT GetVideoInfo();
    // The key rectangle as GetVideoInfo last computed it.
    TRect VideoRect() const { return FVideoRect; }
    // Whether the control holds an overlay mixer (what CanOverlayGraphic reports).
    bool HasOverlayMixer() const { return static_cast<bool>(FOverlayMixer); }

    // ---- full screen and desktop playback (DSVideoWindowEx2Modes.cpp) ------------
    // Full screen: the control moves onto a borderless host form that covers a
    // monitor (the one nearest to the control's window without an argument; the
    // primary one for a null monitor or when no listed monitor matches). Desktop
    // playback: the wallpaper goes, the desktop takes the colour key, and the
    // picture plays on the desktop of the monitor, behind every window.
    // NormalPlayback puts the control back into the parent it had and the desktop
    // back as it was. None of them does anything at design time.
    void StartFullScreen();
    void StartFullScreen(TMonitor* Monitor);
    void StartDesktopPlayback();
    void StartDesktopPlayBack(TMonitor* Monitor);
    void NormalPlayback();
    // The host form's OnCloseQuery: refuses while the control lives.
    void FullScreenCloseQuery(TObject* Sender, bool& CanClose);
    // The registry's wallpaper ("\Control Panel\Desktop" "WallPaper"); "" without one.
    std::string ReadWallpaper();
    // Overwrites an existing wallpaper value (never creates it), then has the
    // system apply the wallpaper setting again.
    void WriteWallpaper(const std::string& Path);
    bool FullScreen() const { return FFullScreen; }
    bool DesktopPlayback() const { return FDesktopPlayback; }
    // The host form of both modes (none at design time).
    TForm* FullScreenForm() const { return FFullScreenForm.get(); }
    TWinControl* OldParent() const { return FOldParent; }

    // ---- cursor auto-hide --------------------------------------------------------
    // The application's idle handler: once the mouse has rested AutoHideCursor ms,
    // hides the cursor over the picture and raises OnCursorShowHide(false). Mouse
    // moves and clicks over the control bring it back.
    void MyIdleHandler(TObject* Sender, bool& Done);

    // ---- state, for the overlay path and for tests --------------------------------
    bool OverlayActive() const { return FOverlayActive; }
    bool OverlayVisible() const { return FOverlayVisible; }
    bool GraphUpdated() const { return FGraphUpdated; }
    // The callback registered with the mixer by the last successful build (owned
    // by the mixer; none once unregistered).
    TOverlayCallback* OverlayCallback() const { return FOverlayCallback; }
    // Puts the overlay mixer between the video decoder and the renderer and
    // registers the overlay callback; rolls the graph back on failure. Needs an
    // attached, active graph (DSVideoWindowEx2Overlay.cpp).
    HRESULT UpdateGraph();
    COLORREF ColorKey() const { return FColorKey; }
    LONG SavedWindowStyle() const { return FWindowStyle; }
    LONG SavedWindowStyleEx() const { return FWindowStyleEx; }

    // ---- object model ----------------------------------------------------------
    // IUnknown, IEvent and IFilter first; then the renderer filter's interfaces
    // (IBaseFilter, IVideoWindow, ...). AddRef/Release do not count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IFilter
    ComPtr<IBaseFilter> GetFilter() override;
    std::string GetName() override;
    void NotifyFilter(TFilterOperation Operation, LONG Param) override;
    // IEvent
    void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) override;
    void ControlEvent(TControlEvent Event, LONG Param) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Keeps the background from being erased under the key, holds off the screen
    // saver when asked, and shows the context menu in full screen.
    void WndProc(TMessage& Message) override;
    void Paint() override;  // ClearBack
    // Keeps the renderer window on the control's bounds, then raises OnResize.
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void Attach(TFilterGraph* Value);
    void Rebuild();
    void AdoptRendererAfterDVD();
    // Makes the application's idle calls reach MyIdleHandler of this control (the
    // last one made wins); the handler it installs does nothing once the control
    // is gone. Run by the initialiser of FIdleToken, so during construction.
    std::shared_ptr<bool> InitWindowSide();
    // Finds the renderer window by the control's name and puts it directly beneath
    // the control; false when there is none.
    bool PutRendererBeneath();
    // Brings a hidden cursor back after a click (MouseDown and MouseUp).
    bool UnhideCursor();
    void ShowCursorOnClick(TPoint P);
    friend class TOverlayCallback;  // stores the key, raises OnColorKeyChanged
    // The host form, made at run time by the constructor.
    std::unique_ptr<TForm> CreateFullScreenForm();
    // Makes the host form's native windows ahead of the first switch (unmapped).
    void PrepareFullScreenForm();
    // Frees the host form; its close query never reaches the control again.
    void ReleaseFullScreenForm();
    TMonitor* NearestMonitor();

    ComPtr<IVideoWindow> FVideoWindow;
    TFilterGraph* FFilterGraph = nullptr;
    ComPtr<IBaseFilter> FRendererFilter;
    ComPtr<IBaseFilter> FOverlayMixer;
    ComPtr<IBaseFilter> FGraphRenderer;
    ComPtr<IDDrawExclModeVideo> FExclModeVideo;
    bool FFullScreenTopMost = false;
    COLORREF FColorKey = kDefaultColorKey;
    LONG FWindowStyle = 0;
    LONG FWindowStyleEx = 0;
    TNotifyEvent FOnPaint;
    TNotifyEvent FOnColorKeyChanged;
    TCursorVisibleEvent FOnCursorShowHide;
    TOverlayVisibleEvent FOnOverlayVisible;
    std::unique_ptr<TColorControl> FColorControl;
    int FDigitalZoom = 0;
    TRatioModes FAspectRatio = rmLetterBox;
    bool FNoScreenSaver = false;
    int FAutoHideCursor = 0;
    bool FGraphUpdated = false;
    bool FOverlayActive = false;
    bool FOverlayVisible = false;
    bool FDesktopPlayback = false;
    bool FFullScreen = false;
    // A mode operation is moving the control: its resize handling leaves the
    // renderer window alone, since RefreshVideoWindow places it once at the end.
    bool FSwitchingMode = false;
    TWinControl* FOldParent = nullptr;
    std::string FSavedWallpaper;
    COLORREF FSavedDesktopColor = 0;
    TRect FVideoRect{};
    HWND FRendererWindow = 0;
    TPoint FLastMousePos{0, 0};
    DWORD FLastActivity = 0;  // tick count of the last mouse activity
    TCursor FSavedCursor = 0;
    LONG FCursorHidden = OAFALSE;  // the renderer window's cursor, as last read
    // Freed before FColorControl.
    std::unique_ptr<TDSVideoWindowEx2Caps> FCapabilities = std::make_unique<TDSVideoWindowEx2Caps>(this);
    std::shared_ptr<bool> FIdleToken = InitWindowSide();
    TOverlayCallback* FOverlayCallback = nullptr;  // not owned: the mixer holds it
    // Declared last, so freed before everything above. Made by the constructor.
    std::unique_ptr<TForm> FFullScreenForm;
};

}  // namespace vantaro
