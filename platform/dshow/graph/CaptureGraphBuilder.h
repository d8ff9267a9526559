// The capture graph builder: bound to a filter graph manager (given with
// SetFiltergraph, or created on first GetFiltergraph), it renders a stream of
// a source through an optional intermediate filter to a renderer.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"

namespace vantaro {

class CaptureGraphBuilder : public ComObject<ICaptureGraphBuilder2> {
public:
    // E_POINTER for null; E_UNEXPECTED when a graph is already set.
    HRESULT SetFiltergraph(IGraphBuilder* pfg) override;
    HRESULT GetFiltergraph(IGraphBuilder** ppfg) override;
    // pType is not used: the writer (CLSID_WMAsfWriter) picks the container and
    // encoders by the file name's extension, and its SetFileName refuses an
    // unknown one (E_INVALIDARG); nothing is added then. Creates the graph when
    // none was set.
    HRESULT SetOutputFileName(const GUID* pType, LPCWSTR lpstrFile, IBaseFilter** ppf,
                              IFileSinkFilter** pSink) override;
    // pSource is a filter (its first unconnected output pin, of major type
    // *pType when given) or an output pin. pCategory is not used.
    HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource, IBaseFilter* pfCompressor,
                         IBaseFilter* pfRenderer) override;

private:
    ComPtr<IGraphBuilder> graph_;
};

}  // namespace vantaro
