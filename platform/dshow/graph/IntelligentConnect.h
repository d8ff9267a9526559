// Building chains of filters: connecting an output pin to an input pin through
// whatever filters it takes, and rendering an output pin down to renderers.
//
// Candidates, in order: the filters already in the graph with a free input
// (so that an application's own renderer is used), then the filters registered
// in the class registry's filter category, highest merit first, each at most
// once per chain. A registered candidate is first checked for an input that
// accepts one of the pin's types; then the site's IAMGraphBuilderCallback may
// refuse it before (SelectedFilter, given a class moniker) and after creation
// (CreatedFilter). What does not lead anywhere is taken out again. A pin that
// cannot be rendered is offered to the site's IAMFilterGraphCallback
// (UnableToRender); S_OK from it makes the graph try that pin once more.
//
// Outputs whose name starts with "~" are not rendered onward from a filter the
// chain passes through (a decoder's optional caption output); an explicit Render or
// Connect of such a pin works as for any other.
//
// When no chain is found and some filter took the stream's type but refused
// the stream itself (a damaged codec header: IsStreamFault), that refusal is
// the result instead of the generic "cannot render/connect", so the caller can
// say what is wrong with the stream.
#pragma once

#include "platform/dshow/graph/GraphBuildHost.h"
#include "platform/com/Guid.h"

#include <vector>

namespace vantaro {

class IntelligentConnect {
public:
    explicit IntelligentConnect(GraphBuildHost& host) : host_(host) {}

    // IGraphBuilder::Connect: directly, else through intermediate filters.
    HRESULT Connect(IPin* out, IPin* in);
    // IGraphBuilder::Render / IFilterGraph2::RenderEx. With
    // AM_RENDEREX_RENDERTOEXISTINGRENDERERS no new renderer is added.
    HRESULT Render(IPin* out, DWORD flags);

private:
    // Connects out onward: to target, or (target null) down to renderers.
    HRESULT Reach(IPin* out, IPin* target, DWORD flags, int depth, std::vector<CLSID>& path);
    // Connects out into filter and from there onward.
    HRESULT Through(IPin* out, IBaseFilter* filter, IPin* target, DWORD flags, int depth, std::vector<CLSID>& path);
    HRESULT TryRegistered(IPin* out, IPin* target, DWORD flags, int depth, std::vector<CLSID>& path);
    HRESULT CheckPins(IPin* out, IPin* in);
    // ConnectDirect that remembers a stream fault for the result.
    HRESULT ConnectDirect(IPin* out, IPin* in);
    void Undo(IPin* out, IPin* in);

    GraphBuildHost& host_;
    HRESULT streamFault_ = S_OK;  // the first stream fault met while building the current chain
};

}  // namespace vantaro
