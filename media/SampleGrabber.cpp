#include "SampleGrabber.h"

#include "FilterGraph.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/grabber/FrameToRgb32.h"
#include "platform/dshow/filters/grabber/NullRenderer.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowProc.h"

#include <mutex>

namespace vantaro {

namespace {

// Posted to the component's hidden window when a frame waits for OnBuffer.
constexpr UINT WM_GRABBERFRAME = WM_APP + 0x40;

}  // namespace

// The newest frame for OnBuffer, and where to post that one waits. The streaming
// thread fills it; the GUI thread empties it. Shared with the callback, which may
// outlive the component by a sample.
struct TSampleGrabber::Frames {
    std::mutex mutex;
    HWND window = nullptr;  // null once the component goes
    bool posted = false;
    SamplePtr sample;
    double time = 0;
};

class TSampleGrabber::Callback : public ComObject<ISampleGrabberCB> {
public:
    Callback(std::shared_ptr<Frames> frames, ComPtr<ISampleGrabber> grabber)
        : frames_(std::move(frames)), grabber_(grabber.Get()) {}

    HRESULT SampleCB(double SampleTime, MediaSample*) override {
        SamplePtr sample;
        grabber_->GetCurrentSample(&sample);  // the sample of this call: kept just before it
        std::lock_guard lock(frames_->mutex);
        frames_->sample = std::move(sample);
        frames_->time = SampleTime;
        if (!frames_->posted && frames_->window) frames_->posted = PostMessage(frames_->window, WM_GRABBERFRAME, 0, 0);
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }

private:
    std::shared_ptr<Frames> frames_;
    ISampleGrabber* grabber_;  // not counted: the grabber holds this callback
};

TSampleGrabber::TSampleGrabber(TComponent* AOwner) : TComponent(AOwner), FFrames(std::make_shared<Frames>()) {
    FNotifyWindow = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_GRABBERFRAME || !FNotifyWindow) return DefWindowProc(hwnd, msg, wParam, lParam);
        RaiseBuffer();
        return 0;
    });
    std::lock_guard lock(FFrames->mutex);
    FFrames->window = FNotifyWindow;
}

TSampleGrabber::~TSampleGrabber() {
    BeginDestruction();
    SetFilterGraph(nullptr);
    if (FGrabber) FGrabber->SetCallback(nullptr, 0);
    {
        std::lock_guard lock(FFrames->mutex);
        FFrames->window = nullptr;
        FFrames->sample = nullptr;
    }
    DeallocateHWnd(FNotifyWindow);
    FNotifyWindow = nullptr;
}

void TSampleGrabber::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph))
        FFilterGraph = nullptr;
}

// ---- attaching -------------------------------------------------------------------

void TSampleGrabber::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    Attach(Value);
}

void TSampleGrabber::Attach(TFilterGraph* Value) {
    if (FFilterGraph) {
        FFilterGraph->RemoveFilter(this);
        FFilterGraph->RemoveEventNotifier(this);
        FFilterGraph->RemoveFreeNotification(this);
    }
    FFilterGraph = Value;
    if (Value) {
        Value->InsertFilter(this);
        Value->InsertEventNotifier(this);
        Value->FreeNotification(this);  // told when the graph goes, whoever owns it
    }
}

void TSampleGrabber::SetOnBuffer(TGrabberBufferEvent Value) {
    FOnBuffer = std::move(Value);
    UpdateCallback();
}

// The callback is set only while someone listens, so a grabber nobody listens to
// costs the stream nothing but passing the samples on.
void TSampleGrabber::UpdateCallback() {
    if (!FGrabber) return;
    if (FOnBuffer)
        CheckDSError(FGrabber->SetCallback(MakeCom<Callback>(FFrames, FGrabber).Get(), 0));
    else
        CheckDSError(FGrabber->SetCallback(nullptr, 0));
}

// ---- frames ------------------------------------------------------------------------

bool TSampleGrabber::GetFrameSize(int& Width, int& Height) {
    AM_MEDIA_TYPE mt{};
    if (!FGrabber || FAILED(FGrabber->GetConnectedMediaType(&mt))) return false;
    bool sized = FrameToRgb32::PictureSize(mt, &Width, &Height);
    FreeMediaType(mt);
    return sized;
}

bool TSampleGrabber::GetBitmap(TBitmap* Bitmap) {
    int width = 0, height = 0;
    return GetFrameSize(width, height) && GetBitmap(Bitmap, width, height);
}

bool TSampleGrabber::GetBitmap(TBitmap* Bitmap, int Width, int Height) {
    if (!Bitmap || !FGrabber || Width <= 0 || Height <= 0) return false;
    SamplePtr sample;
    if (FGrabber->GetCurrentSample(&sample) != S_OK || !sample) return false;
    AM_MEDIA_TYPE mt{};
    if (FAILED(FGrabber->GetConnectedMediaType(&mt))) return false;
    TBitmap picture(Width, Height);
    bool converted = FrameToRgb32().Convert(mt, *sample, picture.ScanLine(0), Width, Height);
    FreeMediaType(mt);
    if (converted) Bitmap->Assign(&picture);
    return converted;
}

void TSampleGrabber::RaiseBuffer() {
    SamplePtr sample;
    double time = 0;
    {
        std::lock_guard lock(FFrames->mutex);
        FFrames->posted = false;
        sample = std::move(FFrames->sample);
        time = FFrames->time;
    }
    if (!sample || !FOnBuffer || !FGrabber) return;
    AM_MEDIA_TYPE mt{};
    int width = 0, height = 0;
    if (FAILED(FGrabber->GetConnectedMediaType(&mt))) return;
    TBitmap picture;
    if (FrameToRgb32::PictureSize(mt, &width, &height)) {
        picture.SetSize(width, height);
        if (!FrameToRgb32().Convert(mt, *sample, picture.ScanLine(0), width, height)) picture.SetSize(0, 0);
    }
    FreeMediaType(mt);
    if (!picture.Empty()) FOnBuffer(this, time, &picture);
}

// ---- object model --------------------------------------------------------------

HRESULT TSampleGrabber::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::iid || riid == IEvent::iid)
        *ppv = static_cast<IEvent*>(this);
    else if (riid == IFilter::iid)
        *ppv = static_cast<IFilter*>(this);
    if (*ppv) return S_OK;
    if (FFilter) return FFilter->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

ULONG TSampleGrabber::AddRef() { return static_cast<ULONG>(-1); }
ULONG TSampleGrabber::Release() { return static_cast<ULONG>(-1); }

// ---- IFilter -----------------------------------------------------------------------

ComPtr<IBaseFilter> TSampleGrabber::GetFilter() { return FFilter; }

std::string TSampleGrabber::GetName() { return Name(); }

void TSampleGrabber::NotifyFilter(TFilterOperation Operation, LONG /*Param*/) {
    switch (Operation) {
        case foAdding: {
            // Every graph gets a fresh grabber, keeping the newest frame. It takes decoded
            // pictures as the decoder makes them, so that they pass without a conversion.
            FFilter = nullptr;
            FGrabber = nullptr;
            RegisterMediaClasses();
            CoCreateInstanceAs(CLSID_SampleGrabber, FFilter.Put());
            if (FFilter) FFilter.As(&FGrabber);
            if (!FGrabber) break;
            AM_MEDIA_TYPE pictures{};
            pictures.majortype = MEDIATYPE_Video;
            pictures.subtype = MEDIASUBTYPE_DecodedPicture;
            CheckDSError(FGrabber->SetMediaType(&pictures));
            CheckDSError(FGrabber->SetBufferSamples(TRUE));
            UpdateCallback();
            break;
        }
        case foAdded: {
            FNullFilter = nullptr;
            ComPtr<IFilterGraph> graph;
            if (!FNullRenderer || !FFilter || !FFilterGraph) break;
            FFilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
            if (!graph) break;
            // Only the grabber's output ends here: the other streams go to their own renderers.
            ComPtr<vantaro::NullRenderer> renderer = MakeFilter<vantaro::NullRenderer>(FFilter.Get());
            std::u16string name = Utf8ToUtf16(Name() + " Null Renderer").value_or(u"Null Renderer");
            if (SUCCEEDED(CheckDSError(graph->AddFilter(renderer.Get(), name.c_str())))) FNullFilter = renderer;
            break;
        }
        case foRemoving: {
            ComPtr<IFilterGraph> graph;
            if (FNullFilter && FFilterGraph) FFilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
            if (graph) graph->RemoveFilter(FNullFilter.Get());
            FNullFilter = nullptr;
            break;
        }
        case foRemoved:
            if (FGrabber) FGrabber->SetCallback(nullptr, 0);
            FGrabber = nullptr;
            FFilter = nullptr;
            {
                std::lock_guard lock(FFrames->mutex);
                FFrames->sample = nullptr;
            }
            break;
        case foRefresh:
            break;
    }
}

// ---- IEvent --------------------------------------------------------------------------

void TSampleGrabber::GraphEvent(LONG, LONG_PTR, LONG_PTR) {}

void TSampleGrabber::ControlEvent(TControlEvent, LONG) {}

}  // namespace vantaro
