// Stands in for the graph manager toward filters: it hands them an event sink
// through JoinFilterGraph and records the events they report.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vantaro::test {

class TestGraph : public ComObject<IFilterGraph, IMediaEventSink> {
public:
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    std::vector<Event> Events() const;
    void ClearEvents();
    // The first event with this code, waiting up to timeout for it.
    std::optional<Event> WaitForEvent(LONG code, std::chrono::milliseconds timeout);

    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

}  // namespace vantaro::test
