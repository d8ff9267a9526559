// A graph that has rendered a fixture with picture and sound, and its filters by
// class id; the pages are read against it.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <string>

namespace vantaro::test {

struct PagesGraph {
    explicit PagesGraph(const std::string& fixture = "av.mp4");
    ~PagesGraph();
    // The graph's filter of that class; null when there is none.
    ComPtr<IBaseFilter> Find(REFCLSID clsid) const;

    ComPtr<IGraphBuilder> graph;
    HRESULT rendered = E_FAIL;
};

// The class ids a filter names through ISpecifyPropertyPages; empty when it
// has no such interface or GetPages fails.
std::vector<CLSID> PagesOf(IUnknown* filter);

}  // namespace vantaro::test
