// What building a graph needs from the graph it builds in: its filters, adding
// and removing filters, checked direct connections, the application's site (for
// the build callbacks) and the build log.
#pragma once

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <vector>

namespace vantaro {

class GraphBuildHost {
public:
    virtual ~GraphBuildHost() = default;

    virtual std::vector<ComPtr<IBaseFilter>> Filters() = 0;
    virtual bool Contains(IBaseFilter* filter) = 0;
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // Connects out to in directly (both in the graph, stopped), logging the outcome.
    virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) = 0;
    // The site set through IObjectWithSite, or null.
    virtual ComPtr<IUnknown> Site() = 0;
    virtual BuildLog& Log() = 0;
    // False once the application asked the current build to stop (IGraphBuilder::Abort).
    virtual bool ShouldContinue() = 0;
};

}  // namespace vantaro
