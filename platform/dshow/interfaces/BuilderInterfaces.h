// The capture graph builder: helps build graphs around capture sources on top of
// a filter graph manager it is bound to.
#pragma once

#include "platform/dshow/interfaces/FileSinkFilter.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

struct ICaptureGraphBuilder2 : IUnknown {
    VANTARO_INTERFACE("{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}", IUnknown)
    virtual HRESULT SetFiltergraph(IGraphBuilder* pfg) = 0;
    // Creates a filter graph manager when none was set.
    virtual HRESULT GetFiltergraph(IGraphBuilder** ppfg) = 0;
    // Adds a file writer for lpstrFile to the graph (*ppf; its IFileSinkFilter in
    // *pSink when asked): the streams rendered into it are encoded and written.
    virtual HRESULT SetOutputFileName(const GUID* pType, LPCWSTR lpstrFile, IBaseFilter** ppf,
                                      IFileSinkFilter** pSink) = 0;
    // Renders a stream of pSource (a filter or a pin) through pfCompressor to pfRenderer.
    virtual HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                 IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) = 0;
};

}  // namespace vantaro
