// TFilterGraph: the callbacks the graph asks while it builds, and the service by
// which a callback finds its component through the graph.
//
// The component offers no handlers for these questions yet, so it answers as a
// component without handlers does: every filter is accepted, and a pin that
// cannot be rendered stays unrendered.
#include "FilterGraph.h"

namespace vantaro {

HRESULT TFilterGraph::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (guidService == SID_FilterGraphComponent && riid == SID_FilterGraphComponent) {
        *ppvObject = static_cast<TFilterGraph*>(this);  // the component itself, no reference
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT TFilterGraph::UnableToRender(IPin* /*pPin*/) { return S_FALSE; }

HRESULT TFilterGraph::SelectedFilter(IMoniker* /*pMon*/) { return S_OK; }

HRESULT TFilterGraph::CreatedFilter(IBaseFilter* /*pFil*/) { return S_OK; }

}  // namespace vantaro
