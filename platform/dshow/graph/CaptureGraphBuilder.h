// The capture graph builder: bound to a filter graph manager (given with
// SetFiltergraph, or created on first GetFiltergraph), it renders a stream of
// a source through an optional intermediate filter to a renderer, and finds
// pins by category and interfaces along a chain.
//
// Pin categories are what a pin answers to IKsPropertySet (AMPROPSETID_Pin,
// AMPROPERTY_PIN_CATEGORY); a pin that does not answer has none. Asked for the
// preview pin of a source that has only a capture pin, the builder uses the
// capture pin and says so with VFW_S_NOPREVIEWPIN. Asked for a capture or preview
// stream of a pin rendered already, it puts a Smart Tee behind the pin (the chain
// there moves to the tee's other output) and renders the tee's output of that name.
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
    // pCategory: LOOK_UPSTREAM_ONLY or LOOK_DOWNSTREAM_ONLY search only that way
    // from pf; a pin category searches that pin of pf (of major type *pType when
    // given) and the filters downstream of it; null searches pf, its pins, then
    // downstream, then upstream. E_NOINTERFACE when nothing has riid.
    HRESULT FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                          void** ppint) override;
    // pSource is a filter (its first unconnected output pin of the category and of
    // major type *pType, when given) or an output pin. Without a renderer the
    // graph renders the pin (intelligent connect). VFW_E_NOT_FOUND when the source
    // has no such pin.
    HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource, IBaseFilter* pfCompressor,
                         IBaseFilter* pfRenderer) override;
    // E_FAIL when there is no such pin.
    HRESULT FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory, const GUID* pType,
                    BOOL fUnconnected, int num, IPin** ppPin) override;

private:
    ComPtr<IGraphBuilder> graph_;
};

}  // namespace vantaro
