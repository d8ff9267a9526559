#include "TestComponents.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"

namespace vantaro::test {

// The texts are matched literally by the tests' expected lines and by RaiseOn. There is no default
// label, so a compiler can warn when an enumerator is missing.
const char* OperationName(TFilterOperation Operation) {
    switch (Operation) {
        case foAdding: return "foAdding";
        case foAdded: return "foAdded";
        case foRemoving: return "foRemoving";
        case foRemoved: return "foRemoved";
        case foRefresh: return "foRefresh";
    }
    return "?";
}

const char* ControlEventName(TControlEvent Event) {
    switch (Event) {
        case cePlay: return "cePlay";
        case cePause: return "cePause";
        case ceStop: return "ceStop";
        case ceFileRendering: return "ceFileRendering";
        case ceFileRendered: return "ceFileRendered";
        case ceDVDRendering: return "ceDVDRendering";
        case ceDVDRendered: return "ceDVDRendered";
        case ceActive: return "ceActive";
    }
    return "?";
}

// ---- ProbeFilter ---------------------------------------------------------------

ProbeFilter::ProbeFilter(std::string label, Log log)
    : FilterBase(kProbeClass), label_(std::move(label)), log_(std::move(log)) {}

ProbeFilter::~ProbeFilter() = default;

void* ProbeFilter::QueryOther(REFIID riid) {
    // The cast to IBasicAudio has to come before the conversion to void*, since that base may lie
    // at another address than the filter itself. Null means the interface is not offered.
    return riid == IBasicAudio::iid ? static_cast<IBasicAudio*>(this) : nullptr;
}

HRESULT ProbeFilter::put_Volume(LONG lVolume) {
    volume_ = lVolume;
    log_->push_back(label_ + ":Volume=" + std::to_string(lVolume));
    return S_OK;
}

HRESULT ProbeFilter::get_Volume(LONG* plVolume) {
    *plVolume = volume_;
    return S_OK;
}

HRESULT ProbeFilter::put_Balance(LONG lBalance) {
    balance_ = lBalance;
    log_->push_back(label_ + ":Balance=" + std::to_string(lBalance));
    return S_OK;
}

HRESULT ProbeFilter::get_Balance(LONG* plBalance) {
    *plBalance = balance_;
    return S_OK;
}

// ---- Recorder ------------------------------------------------------------------

HRESULT Recorder::QueryInterface(REFIID riid, void** ppv) {
    // No reference is added: the test owns the recorder, and pointers given out here do not keep
    // it alive. IUnknown is answered with the IEvent pointer, so identity checks see one address.
    if (riid == IFilter::iid) *ppv = static_cast<IFilter*>(this);
    else if (riid == IEvent::iid || riid == IUnknown::iid) *ppv = static_cast<IEvent*>(this);
    else return *ppv = nullptr, E_NOINTERFACE;
    return S_OK;
}

void Recorder::Write(const std::string& what) {
    // Logged before the throw, so a refused call is still in the list. With RaiseOn "foAdded",
    // recorder A logs "A:foAdded" and raises "A refuses foAdded".
    log_->push_back(name_ + ":" + what);
    if (RaiseOn == what) throw Exception(name_ + " refuses " + what);
}

ComPtr<IBaseFilter> Recorder::GetFilter() {
    Write("GetFilter");
    return Filter;
}

std::string Recorder::GetName() {
    Write("GetName");
    return name_;
}

void Recorder::NotifyFilter(TFilterOperation Operation, LONG Param) {
    // Made before the line is written and replaced only on foAdding, so the graph gets the same
    // filter back when it removes it. Without MakeFilter, Filter is left as it is.
    if (Operation == foAdding && MakeFilter) Filter = MakeFilter();
    // A non-zero Param shows up as "foAdding!", so it cannot slip past an exact comparison.
    Write(std::string(OperationName(Operation)) + (Param ? "!" : ""));
}

void Recorder::GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR /*Param2*/) {
    if (!LogGraphEvents) return;
    Write("event=" + std::to_string(Event) + "/" + std::to_string(Param1));
}

void Recorder::ControlEvent(TControlEvent Event, LONG Param) {
    std::string what = ControlEventName(Event);
    // Only ceActive carries its value, 1 for activation and 0 for deactivation; for other events
    // Param is not logged.
    if (Event == ceActive) what += "=" + std::to_string(Param);
    Write(what);
}

// ---- RendererProbe ---------------------------------------------------------------

std::atomic<int> RendererProbe::alive{0};

// Counts live instances, so a test can tell whether a renderer was released.
RendererProbe::RendererProbe() : FilterBase(CLSID_VideoRenderer) { ++alive; }

RendererProbe::~RendererProbe() {
    --alive;
}

void* RendererProbe::QueryOther(REFIID riid) {
    return riid == IVideoWindow::iid ? static_cast<IVideoWindow*>(this) : nullptr;
}

HRESULT RendererProbe::put_Caption(LPCWSTR strCaption) {
    // Copied, because the caller's string need only last for the call.
    caption = std::u16string(WideView(strCaption));
    return S_OK;
}

HRESULT RendererProbe::put_WindowStyle(LONG WindowStyle) {
    style = WindowStyle;
    return S_OK;
}

HRESULT RendererProbe::put_WindowStyleEx(LONG WindowStyleEx) {
    styleEx = WindowStyleEx;
    return S_OK;
}

HRESULT RendererProbe::put_AutoShow(LONG AutoShow) {
    autoShow = AutoShow;
    return S_OK;
}

HRESULT RendererProbe::put_Owner(OAHWND Owner) {
    owner = Owner;
    return S_OK;
}

HRESULT RendererProbe::put_MessageDrain(OAHWND Drain) {
    drain = Drain;
    return S_OK;
}

HRESULT RendererProbe::SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) {
    // Stored as edges, not as a size: left 10, top 20, width 100, height 50 become {10, 20, 110,
    // 70}.
    position = {Left, Top, Left + Width, Top + Height};
    // Counts every call, even one that repeats the same rectangle.
    ++placements;
    return S_OK;
}

}  // namespace vantaro::test
