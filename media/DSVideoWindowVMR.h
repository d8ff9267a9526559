// TDSVideoWindowVMR: a windowed control that shows the video of a TFilterGraph
// through the video mixing renderer. Like TDSVideoWindowEx2 it attaches to the graph
// as a filter component and a listener (ComponentProtocol.h), contributes a fresh
// renderer named after the control whenever the graph is built, and keeps that
// renderer's window a child of the control's parent lying exactly on the control, so
// moving the control to another parent while a file plays only needs
// RefreshVideoWindow. There is no overlay: the renderer draws the mixed picture
// itself, and the control's own window lies beneath it.
//
// What the mixer offers is the control's too:
//   - MixerControl: each input stream's place, alpha and Z order (IVMRMixerControl);
//   - a bitmap overlay: an image with alpha (SetBitmap, or BitmapFile) drawn over the
//     video at BitmapRect (normalised: 0, 0, 1, 1 is the whole shown picture) with
//     BitmapAlpha and, when BitmapColorKey is not clNone, the pixels of that colour
//     clear. It can change while the file plays, and the control keeps it: across
//     moves between hosts and full screen, and for every renderer a rebuilt graph
//     gets.
// AspectRatio places the picture in the control: stretched over it, letterboxed in
// its shape (black bars), or cropped to fill it.
#pragma once

#include "ComponentProtocol.h"
#include "DSUtil.h"

#include "platform/dshow/interfaces/MixerInterfaces.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/CustomControl.h"
#include "platform/win/painting/Gdi.h"

#include <memory>
#include <string>

namespace vantaro {

class TBitmap;
class TFilterGraph;
class TForm;
class TMonitor;

class TDSVideoWindowVMR : public TCustomControl, public IEvent, public IFilter {
public:
    explicit TDSVideoWindowVMR(TComponent* AOwner);
    ~TDSVideoWindowVMR() override;

    void Loaded() override;

    // ---- published properties ------------------------------------------------
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and attaches to Value; nothing when Value is
    // the current graph.
    void SetFilterGraph(TFilterGraph* Value);
    TRatioModes AspectRatio() const { return FAspectRatio; }
    void SetAspectMode(TRatioModes Value);
    bool FullScreenTopMost() const { return FFullScreenTopMost; }
    // Takes effect at the next StartFullScreen.
    void SetTopMost(bool Value) { FFullScreenTopMost = Value; }
    // The image file shown as the bitmap overlay ("" shows none). Exception when the
    // file cannot be read as an image; the overlay then stays as it was.
    const std::string& BitmapFile() const { return FBitmapFile; }
    void SetBitmapFile(const std::string& Value);
    // The overlay's place in normalised coordinates of the shown picture.
    double BitmapLeft() const { return FBitmapRect.left; }
    double BitmapTop() const { return FBitmapRect.top; }
    double BitmapRight() const { return FBitmapRect.right; }
    double BitmapBottom() const { return FBitmapRect.bottom; }
    void SetBitmapLeft(double Value);
    void SetBitmapTop(double Value);
    void SetBitmapRight(double Value);
    void SetBitmapBottom(double Value);
    // Exception for an empty rectangle (right ≤ left or bottom ≤ top).
    void SetBitmapRect(const NORMALIZEDRECT& Value);
    NORMALIZEDRECT BitmapRect() const { return FBitmapRect; }
    // 0 … 1, times the image's own alpha; Exception outside.
    double BitmapAlpha() const { return FBitmapAlpha; }
    void SetBitmapAlpha(double Value);
    // Pixels of this colour are clear; clNone (the default): no key.
    TColor BitmapColorKey() const { return FBitmapColorKey; }
    void SetBitmapColorKey(TColor Value);

    // ---- bitmap overlay ----------------------------------------------------------
    // Shows a copy of Bitmap as the overlay (null or empty: none); BitmapFile becomes "".
    void SetBitmap(const TBitmap* Bitmap);
    void ClearBitmap() { SetBitmap(nullptr); }
    bool HasBitmap() const { return FBitmapDC != nullptr; }

    // ---- the mixer -----------------------------------------------------------------
    // The renderer's mixer while the graph is active (null otherwise): per-stream
    // place, alpha and Z order. Settings made there last as long as the renderer.
    ComPtr<IVMRMixerControl> MixerControl() const;

    // ---- placement and full screen -----------------------------------------------
    // Re-applies the renderer window's owner (the control's parent), style, position
    // (the control's bounds), caption and message drain, and the aspect mode.
    void RefreshVideoWindow();
    // The control moves onto a borderless host form covering the monitor (the one
    // nearest to the control without an argument; the primary one for a null
    // monitor) and fills it; NormalPlayback puts it back into the parent and bounds
    // it had. Neither does anything at design time.
    void StartFullScreen();
    void StartFullScreen(TMonitor* Monitor);
    void NormalPlayback();
    bool FullScreen() const { return FFullScreen; }
    TForm* FullScreenForm() const { return FFullScreenForm.get(); }

    // ---- object model ----------------------------------------------------------
    // IUnknown, IEvent and IFilter first; then the renderer filter's interfaces
    // (IBaseFilter, IVideoWindow, IVMRMixerControl, IVMRMixerBitmap, ...).
    // AddRef/Release do not count.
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
    // Keeps the renderer window on the control's bounds, then raises OnResize.
    void Resize() override;

private:
    // Hands the kept bitmap (or none) and its parameters to the renderer.
    void ApplyBitmap();
    // Changes the parameters of a bitmap the renderer shows.
    void UpdateBitmap();
    // Keeps a bitmap of pixels with alpha in the control's memory DC.
    void KeepBitmap(HBITMAP Bitmap);
    void ReleaseBitmap();
    void FullScreenCloseQuery(TObject* Sender, bool& CanClose);

    TFilterGraph* FFilterGraph = nullptr;
    ComPtr<IBaseFilter> FRendererFilter;
    ComPtr<IVideoWindow> FVideoWindow;
    ComPtr<IVMRMixerBitmap> FMixerBitmap;
    TRatioModes FAspectRatio = rmLetterBox;
    bool FFullScreenTopMost = false;
    bool FFullScreen = false;
    TWinControl* FOldParent = nullptr;
    TRect FOldBounds{};
    LONG FWindowStyle = 0;
    LONG FWindowStyleEx = 0;

    std::string FBitmapFile;
    NORMALIZEDRECT FBitmapRect{0, 0, 1, 1};
    double FBitmapAlpha = 1;
    TColor FBitmapColorKey = clNone;
    HDC FBitmapDC = nullptr;  // a memory DC holding the overlay's bitmap
    HGDIOBJ FBitmapHandle = nullptr;
    HGDIOBJ FBitmapReplaced = nullptr;  // what the DC held before it

    // Declared last, so freed before everything above. Made by the constructor.
    std::unique_ptr<TForm> FFullScreenForm;
};

}  // namespace vantaro
