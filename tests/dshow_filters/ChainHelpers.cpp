/*
 * Locates fixture files and pins for the filter tests and drives a hand-built row of filters in
 * place of a graph manager. Add keeps the filters in upstream-first order; Pause, Run and Stop
 * walk the list backwards, so a filter is ready before the one that feeds it starts to send. The
 * clock kept by SetClock gives Run its start time.
 */
#include "ChainHelpers.h"

#include "platform/com/Utf16.h"

namespace vantaro::test {

std::string FixturePath(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }

std::u16string WidePath(const std::string& path) { return Utf8ToUtf16(path).value_or(u""); }

ComPtr<IPin> PinNamed(IBaseFilter* filter, std::u16string_view name) {
    ComPtr<IPin> pin;
    // FindPin needs a null-terminated string, which a string_view does not promise.
    std::u16string id(name);
    // The result is not checked: an unknown name shows as a null pin, which callers use to learn
    // that a stream is absent.
    filter->FindPin(id.c_str(), pin.Put());
    return pin;
}

Chain::~Chain() {
    // Stopping comes first because pins refuse to disconnect while their filter is active.
    Stop();
    for (auto& f : filters_) {
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> pin;
        while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
        f->SetSyncSource(nullptr);
        f->JoinFilterGraph(nullptr, nullptr);
    }
}

void Chain::Add(IBaseFilter* filter) {
    filters_.emplace_back(filter);
    if (graph_) filter->JoinFilterGraph(graph_, u"filter");
}

void Chain::SetClock(IReferenceClock* clock) {
    clock_ = clock;
    for (auto& f : filters_) f->SetSyncSource(clock);
}

HRESULT Chain::Pause() {
    HRESULT result = S_OK;
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
        HRESULT hr = (*it)->Pause();
        if (FAILED(hr)) return hr;
        // Remembers a success code such as S_FALSE, which means a filter is still completing its
        // pause, and goes on to pause the rest.
        if (hr != S_OK) result = hr;
    }
    return result;
}

HRESULT Chain::Run(REFERENCE_TIME lead) {
    REFERENCE_TIME start = 0;
    // The clock is read once, so that all filters get the same start time.
    if (clock_) clock_->GetTime(&start);
    start += lead;
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
        HRESULT hr = (*it)->Run(start);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT Chain::Stop() {
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) (*it)->Stop();
    return S_OK;
}

}  // namespace vantaro::test
