// The capture graph builder: helps build graphs around capture sources on top of
// a filter graph manager it is bound to. The device enumerator, pin categories and
// stream configuration it works with come along (CaptureInterfaces.h).
#pragma once

#include "platform/dshow/interfaces/FileSinkFilter.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

// FindInterface's search directions, given as its category.
inline constexpr GUID LOOK_UPSTREAM_ONLY = MakeGuid("{AC798BE0-98E3-11D1-B3F1-00AA003761C5}");
inline constexpr GUID LOOK_DOWNSTREAM_ONLY = MakeGuid("{AC798BE1-98E3-11D1-B3F1-00AA003761C5}");

struct ICaptureGraphBuilder2 : IUnknown {
    VANTARO_INTERFACE("{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}", IUnknown)
    virtual HRESULT SetFiltergraph(IGraphBuilder* pfg) = 0;
    // Creates a filter graph manager when none was set.
    virtual HRESULT GetFiltergraph(IGraphBuilder** ppfg) = 0;
    // Adds a file writer for lpstrFile to the graph (*ppf; its IFileSinkFilter in
    // *pSink when asked): the streams rendered into it are encoded and written.
    virtual HRESULT SetOutputFileName(const GUID* pType, LPCWSTR lpstrFile, IBaseFilter** ppf,
                                      IFileSinkFilter** pSink) = 0;
    // An interface on pf, its pins or the filters up or downstream of it.
    virtual HRESULT FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                                  void** ppint) = 0;
    // Renders a stream of pSource (a filter or a pin) through pfCompressor to pfRenderer.
    virtual HRESULT RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                 IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) = 0;
    // The num-th pin of pSource (a filter, or a pin: itself) in direction pindir of
    // the category and major type (null: any), unconnected when fUnconnected.
    virtual HRESULT FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory, const GUID* pType,
                            BOOL fUnconnected, int num, IPin** ppPin) = 0;
};

}  // namespace vantaro
