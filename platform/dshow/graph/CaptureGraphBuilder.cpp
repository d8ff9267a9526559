#include "platform/dshow/graph/CaptureGraphBuilder.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

namespace {

// The first pin of filter in direction dir that is unconnected (and, for an
// output with a type wish, offers that major type).
ComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION dir, const GUID* majorType) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Put())) || !pins) return nullptr;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION d = PINDIR_INPUT;
        ComPtr<IPin> peer;
        if (FAILED(pin->QueryDirection(&d)) || d != dir || SUCCEEDED(pin->ConnectedTo(peer.Put()))) continue;
        if (!majorType || *majorType == GUID_NULL) return pin;
        ComPtr<IEnumMediaTypes> types;
        if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) continue;
        AM_MEDIA_TYPE* mt = nullptr;
        bool match = false;
        while (!match && types->Next(1, &mt, nullptr) == S_OK) {
            match = mt->majortype == *majorType;
            DeleteMediaType(mt);
        }
        if (match) return pin;
    }
    return nullptr;
}

}  // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* pfg) {
    if (!pfg) return E_POINTER;
    if (graph_) return E_UNEXPECTED;
    graph_ = pfg;
    return S_OK;
}

HRESULT CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** ppfg) {
    if (!ppfg) return E_POINTER;
    *ppfg = nullptr;
    if (!graph_) {
        ComPtr<IGraphBuilder> graph;
        HRESULT hr = CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
        if (FAILED(hr)) return hr;
        graph_ = graph;
    }
    return graph_.CopyTo(ppfg);
}

HRESULT CaptureGraphBuilder::SetOutputFileName(const GUID*, LPCWSTR lpstrFile, IBaseFilter** ppf,
                                               IFileSinkFilter** pSink) {
    if (!lpstrFile || !ppf) return E_POINTER;
    *ppf = nullptr;
    if (pSink) *pSink = nullptr;
    ComPtr<IGraphBuilder> graph;
    HRESULT hr = GetFiltergraph(graph.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IBaseFilter> writer;
    if (FAILED(hr = CoCreateInstanceAs(CLSID_WMAsfWriter, writer.Put()))) return hr;
    ComPtr<IFileSinkFilter> sink;
    if (FAILED(hr = QueryInterfaceAs(writer.Get(), sink.Put()))) return hr;
    if (FAILED(hr = sink->SetFileName(lpstrFile, nullptr))) return hr;
    if (FAILED(hr = graph->AddFilter(writer.Get(), u"File Writer"))) return hr;
    writer.CopyTo(ppf);
    if (pSink) sink.CopyTo(pSink);
    return S_OK;
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID*, const GUID* pType, IUnknown* pSource,
                                          IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) {
    if (!pSource) return E_POINTER;
    if (!graph_) return E_UNEXPECTED;
    ComPtr<IPin> out;
    ComPtr<IBaseFilter> sourceFilter;
    if (FAILED(QueryInterfaceAs(pSource, out.Put()))) {
        if (FAILED(QueryInterfaceAs(pSource, sourceFilter.Put()))) return E_INVALIDARG;
        out = FreePin(sourceFilter.Get(), PINDIR_OUTPUT, pType);
        if (!out) return VFW_E_NOT_FOUND;
    }
    if (pfCompressor) {
        ComPtr<IPin> in = FreePin(pfCompressor, PINDIR_INPUT, nullptr);
        if (!in) return VFW_E_NOT_FOUND;
        HRESULT hr = graph_->Connect(out.Get(), in.Get());
        if (FAILED(hr)) return hr;
        out = FreePin(pfCompressor, PINDIR_OUTPUT, nullptr);
        if (!out) return pfRenderer ? VFW_E_NOT_FOUND : S_OK;
    }
    if (pfRenderer) {
        ComPtr<IPin> in = FreePin(pfRenderer, PINDIR_INPUT, nullptr);
        if (!in) return VFW_E_NOT_FOUND;
        return graph_->Connect(out.Get(), in.Get());
    }
    return graph_->Render(out.Get());
}

}  // namespace vantaro
