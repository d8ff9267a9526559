// TSampleGrabber: a non-visual component that takes the frames of a TFilterGraph's
// video as they pass. It attaches to the graph as a filter component and as a
// listener (ComponentProtocol.h): whenever the graph is built it contributes a fresh
// sample grabber filter of its own, named after the component, which rendering puts
// between the video decoder and whatever shows the picture. The filter lets the
// pictures through unchanged; the component converts one to a bitmap only when it
// is asked for one (GetBitmap) or has someone to hand it to (OnBuffer).
//
// OnBuffer is raised on the GUI thread, from the message loop, with the newest frame
// and its position in the media: the stream never waits for the handler, and a frame
// that arrives while the previous one is still waiting replaces it.
//
// Without a window: with NullRenderer set, the grabber's output ends in a null
// renderer the component adds to every graph it builds, so nothing shows and the
// graph still pauses, seeks and plays as usual (e.g. a paused graph sought to a
// position holds the frame there, ready for GetBitmap). Attach the grabber to the
// graph before a video window, so that rendering finds the grabber first.
#pragma once

#include "ComponentProtocol.h"
#include "DSUtil.h"

#include "platform/dshow/interfaces/GrabberInterfaces.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Component.h"

#include <functional>
#include <memory>

namespace vantaro {

class TFilterGraph;

// A frame of the video: its position in the media (seconds) and its picture.
using TGrabberBufferEvent = std::function<void(TObject* Sender, double SampleTime, TBitmap* Picture)>;

class TSampleGrabber : public TComponent, public IFilter, public IEvent {
public:
    explicit TSampleGrabber(TComponent* AOwner);
    ~TSampleGrabber() override;

    // ---- published properties ------------------------------------------------
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and attaches to Value; nothing when Value is
    // the current graph. An active graph takes the grabber's filter at once.
    void SetFilterGraph(TFilterGraph* Value);
    bool NullRenderer() const { return FNullRenderer; }
    // Takes effect the next time the graph is built.
    void SetNullRenderer(bool Value) { FNullRenderer = Value; }
    const TGrabberBufferEvent& OnBuffer() const { return FOnBuffer; }
    void SetOnBuffer(TGrabberBufferEvent Value);

    // ---- frames ----------------------------------------------------------------
    // The newest frame that has passed, at its own size (false, Bitmap untouched,
    // while none has); with Width and Height, scaled to that size.
    bool GetBitmap(TBitmap* Bitmap);
    bool GetBitmap(TBitmap* Bitmap, int Width, int Height);
    // The size of the pictures passing; false before the graph is built with video.
    bool GetFrameSize(int& Width, int& Height);
    // The grabber filter of the graph as it is built (null while inactive), for
    // what the properties do not cover (one-shot, say); its media type, buffering
    // and callback are the component's own.
    ComPtr<ISampleGrabber> SampleGrabber() const { return FGrabber; }

    // ---- object model ----------------------------------------------------------
    // IUnknown, IEvent and IFilter; then the grabber filter's interfaces.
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

private:
    struct Frames;  // what the streaming thread hands the GUI thread
    class Callback;

    void Attach(TFilterGraph* Value);
    void UpdateCallback();
    void RaiseBuffer();

    TFilterGraph* FFilterGraph = nullptr;
    bool FNullRenderer = false;
    TGrabberBufferEvent FOnBuffer;
    ComPtr<IBaseFilter> FFilter;
    ComPtr<ISampleGrabber> FGrabber;
    ComPtr<IBaseFilter> FNullFilter;  // in the graph while FNullRenderer was set at its build
    std::shared_ptr<Frames> FFrames;
    HWND FNotifyWindow = nullptr;
};

}  // namespace vantaro
