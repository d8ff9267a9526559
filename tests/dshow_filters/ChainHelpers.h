// Building blocks of the filter tests: fixture paths, pin lookup, and a Chain
// that connects filters by hand, drives their states the way the graph does
// (downstream first) and breaks every connection when it goes.
#pragma once

#include "TestGraph.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro::test {

std::string FixturePath(const std::string& name);
std::u16string WidePath(const std::string& path);

ComPtr<IPin> PinNamed(IBaseFilter* filter, std::u16string_view name);

class Chain {
public:
    explicit Chain(TestGraph* graph = nullptr) : graph_(graph) {}
    ~Chain();
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // Filters are added upstream first.
    void Add(IBaseFilter* filter);
    HRESULT Connect(IPin* out, IPin* in) { return out->Connect(in, nullptr); }

    // clock null: run as fast as possible.
    void SetClock(IReferenceClock* clock);
    HRESULT Pause();
    // Runs with stream time 0 at the clock's now plus lead (0 without a clock).
    HRESULT Run(REFERENCE_TIME lead = 0);
    HRESULT Stop();

private:
    TestGraph* graph_;
    ComPtr<IReferenceClock> clock_;
    std::vector<ComPtr<IBaseFilter>> filters_;
};

}  // namespace vantaro::test
