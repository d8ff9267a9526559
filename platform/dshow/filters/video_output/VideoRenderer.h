// The video renderer: shows a video stream in a window of its own, class
// "VideoRenderer", that another window can own and position (IVideoWindow), with a
// settable source rectangle (IBasicVideo2: what digital zoom narrows).
//
// Input pin "Input" takes either
//   - raw video from the decoder (any layout of VideoFormat.h): every picture is
//     converted by its own colours and scaled (VideoPicturePipeline.h), once, to the
//     picture rectangle of the window (all of the client area unless
//     SetDestinationPosition says otherwise). With a clock that happens in the
//     streaming thread and the GUI thread only copies the result on screen; without
//     one, and for redraws, the GUI thread scales the latest picture at its paint
//     straight into the window's surface.
//   - the overlay mixer's frames (OverlayPresenter.h): the window then shows the
//     mixer's colour key, tells the mixer where it lies on screen whenever that
//     changes (moves, resizes, re-parenting, moves of an ancestor), and at each
//     sample's time hands the frame back to the mixer for the overlay surface.
//
// As a renderer (RendererBase.h): pausing shows the first picture and holds it (GetState answers
// VFW_S_STATE_INTERMEDIATE until it arrives or the stream ends); running waits for
// each sample's time on the reference clock, or shows it at once without a clock;
// end of stream gives EC_COMPLETE (param2 this filter) once the last picture's time
// has come; after a flush (a seek) the next picture shows again while paused.
// Closing its own top-level window hides it and reports EC_USERABORT.
//
// The filter is made on the GUI thread (it makes its window there). IVideoWindow and
// IBasicVideo2 belong to the GUI thread as well; streaming threads never touch the
// window except through posts.
#pragma once

#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/video_output/VideoFrameStash.h"
#include "platform/dshow/filters/picture/VideoPicturePipeline.h"
#include "platform/dshow/base/RendererBase.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace vantaro {

class VideoRendererWindow;
struct IOverlayPresenter;
struct OverlayFrame;

class VideoRenderer : public RendererBase, public IVideoWindow, public IBasicVideo2 {
public:
    VideoRenderer();
    ~VideoRenderer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return RendererBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return RendererBase::AddRef(); }
    ULONG Release() override { return RendererBase::Release(); }

    // IVideoWindow
    HRESULT put_Caption(LPCWSTR strCaption) override;
    HRESULT get_Caption(LPWSTR* strCaption) override;
    HRESULT put_WindowStyle(LONG WindowStyle) override;
    HRESULT get_WindowStyle(LONG* WindowStyle) override;
    HRESULT put_WindowStyleEx(LONG WindowStyleEx) override;
    HRESULT get_WindowStyleEx(LONG* WindowStyleEx) override;
    HRESULT put_AutoShow(LONG AutoShow) override;
    HRESULT get_AutoShow(LONG* AutoShow) override;
    HRESULT put_Visible(LONG Visible) override;
    HRESULT get_Visible(LONG* pVisible) override;
    HRESULT put_Owner(OAHWND Owner) override;
    HRESULT get_Owner(OAHWND* Owner) override;
    HRESULT put_MessageDrain(OAHWND Drain) override;
    HRESULT get_MessageDrain(OAHWND* Drain) override;
    HRESULT SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    HRESULT GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    HRESULT HideCursor(LONG HideCursor) override;
    HRESULT IsCursorHidden(LONG* CursorHidden) override;

    // IBasicVideo2: source rectangles in video pixels; VFW_E_NOT_CONNECTED before a
    // connection, E_INVALIDARG for a rectangle outside the video or empty.
    HRESULT put_SourceLeft(LONG SourceLeft) override;
    HRESULT get_SourceLeft(LONG* pSourceLeft) override;
    HRESULT put_SourceWidth(LONG SourceWidth) override;
    HRESULT get_SourceWidth(LONG* pSourceWidth) override;
    HRESULT put_SourceTop(LONG SourceTop) override;
    HRESULT get_SourceTop(LONG* pSourceTop) override;
    HRESULT put_SourceHeight(LONG SourceHeight) override;
    HRESULT get_SourceHeight(LONG* pSourceHeight) override;
    HRESULT SetSourcePosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    HRESULT GetSourcePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    HRESULT SetDefaultSourcePosition() override;
    HRESULT SetDestinationPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    HRESULT GetDestinationPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) override;
    HRESULT SetDefaultDestinationPosition() override;
    HRESULT GetVideoSize(LONG* pWidth, LONG* pHeight) override;
    HRESULT GetPreferredAspectRatio(LONG* plAspectX, LONG* plAspectY) override;

    // The renderer's window (for tests and tools; FindWindowEx finds it too).
    HWND WindowHandle() const;
    // How many pictures reached the window or the overlay.
    std::uint64_t FramesShown() const { return framesShown_.load(); }

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;

protected:
    // For a renderer with more inputs (the mixing renderer): its class, and the name
    // of the picture's input pin.
    VideoRenderer(const CLSID& clsid, std::u16string inputName);
    // Called after each picture is scaled into `pixels` (width × height, strideBytes
    // a row), `crop` of the videoWidth × videoHeight picture stretched over all of it;
    // `gui` tells the GUI thread's redraw from the streaming thread's. Nothing here.
    virtual void DrawOver(const MediaSample& /*sample*/, int /*videoWidth*/, int /*videoHeight*/, const RECT& /*crop*/,
                          std::uint32_t* /*pixels*/, std::ptrdiff_t /*strideBytes*/, int /*width*/, int /*height*/,
                          bool /*gui*/) {}
    // Any thread: scale the last picture again and show it (window mode only).
    void Rescale();
    InputPinBase* PictureInput() const { return RenderedInput(); }

    void* QueryOther(REFIID riid) override;
    HRESULT OnStart() override;
    HRESULT OnRun(REFERENCE_TIME tStart) override;
    HRESULT OnPause() override;
    // Takes a format change, scales the picture for the window (or, running without
    // a clock, passes it on without waiting).
    HRESULT PrepareSample(InputPinBase* pin, const SamplePtr& sample) override;
    void Preroll(const SamplePtr& sample) override;
    HRESULT Render(InputPinBase* pin, const SamplePtr& sample, bool prerolled) override;
    // Shows the last picture passed over without a clock.
    void OnEndOfStream() override;
    void OnFlushed() override;

private:
    struct VideoSize {
        int width = 0;
        int height = 0;
        DWORD aspectX = 0;
        DWORD aspectY = 0;
    };

    void TakeType(const AM_MEDIA_TYPE& mt);
    // Scales `sample` for the window's picture rectangle into a picture of the stash.
    std::shared_ptr<const OverlayFrame> Scale(const MediaSample& sample);
    // GUI thread: draws the last picture into width × height RGB32 pixels.
    bool DrawLast(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height);
    // Scales `sample` into width × height RGB32 pixels through `pipeline`.
    bool Draw(const MediaSample& sample, VideoPicturePipeline& pipeline, std::uint32_t* pixels,
              std::ptrdiff_t strideBytes, int width, int height, bool gui);
    void Show(const SamplePtr& sample, const std::shared_ptr<const OverlayFrame>& image);
    // Running without a clock: `sample` is the last picture and the stream's end so
    // far, without waiting for its time; `passedOver` when it is not to show now.
    void TakeWithoutWaiting(const SamplePtr& sample, bool passedOver);
    // Running without a clock: takes `sample` at once. False when it is to wait for its turn.
    bool TakeUnclocked(const SamplePtr& sample);
    HRESULT CheckSource(const RECT& source) const;
    HRESULT ChangeSource(const RECT& source);
    RECT Source() const;
    bool Connected() const;
    void ShowKeyNow();

    std::shared_ptr<VideoRendererWindow> window_;
    bool autoShow_ = true;
    bool positioned_ = false;
    IOverlayPresenter* presenter_ = nullptr;  // counted; set while connected to the mixer
    VideoPicturePipeline streamPipeline_;
    VideoPicturePipeline guiPipeline_;
    // Pictures in flight: the one being scaled, the one the window holds, one it paints.
    VideoFrameStash streamFrames_{3};

    mutable std::mutex formatMutex_;
    std::optional<VideoFormat> format_;  // raw input; nullopt for the mixer's frames
    VideoSize size_;
    RECT source_{};
    SamplePtr lastSample_;
    SamplePtr unshown_;  // running without a clock: the last picture, passed over (not yet scaled)
    // Running without a clock: when the streaming thread last passed a picture on.
    std::chrono::steady_clock::time_point unclockedShown_{};

    // The picture PrepareSample scaled for Render (streaming thread only).
    std::shared_ptr<const OverlayFrame> prepared_;
    std::atomic<std::uint64_t> framesShown_{0};
};

}  // namespace vantaro
