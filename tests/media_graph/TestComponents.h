// Test components for the filter graph: a component that attaches as a filter
// contributor and/or listener and writes what it is told into a shared log, a
// pinless probe filter that records the sound settings the graph sends it (and
// can keep the graph from settling), and a stand-in video renderer that records
// how its window is placed.
#pragma once

#include "media/Vantaro.h"

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantaro::test {

using Log = std::shared_ptr<std::vector<std::string>>;

inline constexpr CLSID kProbeClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000B0B0}");

// Records put_Volume / put_Balance as "Label:Volume=-752"; while Hold is on, the
// graph's pause and run stay incomplete (S_FALSE).
class ProbeFilter : public FilterBase, public IBasicAudio {
public:
    ProbeFilter(std::string label, Log log);
    ~ProbeFilter() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    HRESULT put_Volume(LONG lVolume) override;
    HRESULT get_Volume(LONG* plVolume) override;
    HRESULT put_Balance(LONG lBalance) override;
    HRESULT get_Balance(LONG* plBalance) override;
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_FAIL; }

    void Hold(bool held) { held_ = held; }

protected:
    void* QueryOther(REFIID riid) override;
    bool IsIntermediate() const override { return held_; }

private:
    std::string label_;
    Log log_;
    LONG volume_ = 0;
    LONG balance_ = 0;
    std::atomic<bool> held_{false};
};

// A component attached to a graph. As a filter contributor it hands out what
// MakeFilter makes on foAdding; any step named in RaiseOn raises Exception.
class Recorder : public IFilter, public IEvent {
public:
    Recorder(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}
    virtual ~Recorder() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return static_cast<ULONG>(-1); }
    ULONG Release() override { return static_cast<ULONG>(-1); }

    ComPtr<IBaseFilter> GetFilter() override;
    std::string GetName() override;
    void NotifyFilter(TFilterOperation Operation, LONG Param) override;
    void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) override;
    void ControlEvent(TControlEvent Event, LONG Param) override;

    std::function<ComPtr<IBaseFilter>()> MakeFilter;
    std::string RaiseOn;
    bool LogGraphEvents = false;
    ComPtr<IBaseFilter> Filter;

private:
    void Write(const std::string& what);
    std::string name_;
    Log log_;
};

const char* OperationName(TFilterOperation Operation);
const char* ControlEventName(TControlEvent Event);

// Stands in for the video renderer: records how its window is placed.
class RendererProbe : public FilterBase, public IVideoWindow {
public:
    RendererProbe();
    ~RendererProbe() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_FAIL; }

    HRESULT put_Caption(LPCWSTR strCaption) override;
    HRESULT get_Caption(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT put_WindowStyle(LONG WindowStyle) override;
    HRESULT get_WindowStyle(LONG*) override { return E_NOTIMPL; }
    HRESULT put_WindowStyleEx(LONG WindowStyleEx) override;
    HRESULT get_WindowStyleEx(LONG*) override { return E_NOTIMPL; }
    HRESULT put_AutoShow(LONG AutoShow) override;
    HRESULT get_AutoShow(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Visible(LONG) override { return S_OK; }
    HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Owner(OAHWND Owner) override;
    HRESULT get_Owner(OAHWND*) override { return E_NOTIMPL; }
    HRESULT put_MessageDrain(OAHWND Drain) override;
    HRESULT get_MessageDrain(OAHWND*) override { return E_NOTIMPL; }
    HRESULT SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    HRESULT GetWindowPosition(LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT HideCursor(LONG) override { return S_OK; }
    HRESULT IsCursorHidden(LONG*) override { return E_NOTIMPL; }

    std::u16string caption;
    LONG style = 0;
    LONG styleEx = 0;
    LONG autoShow = 0;
    OAHWND owner = 0;
    OAHWND drain = 0;
    RECT position{};
    int placements = 0;

    static std::atomic<int> alive;

protected:
    void* QueryOther(REFIID riid) override;
};

}  // namespace vantaro::test
