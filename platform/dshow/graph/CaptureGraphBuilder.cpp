/*
 * Builds and searches capture chains on a filter graph by walking from pin to connected pin. Pins
 * are picked by direction, category and major type, and a breadth-first walk over the connections
 * answers interface queries. Rendering picks an output pin, or gets one from a Smart Tee when the
 * source's pin is taken, then connects it through the compressor to the renderer. Rendering needs
 * a graph that has been set or created before; naming an output file creates one on demand.
 */
#include "platform/dshow/graph/CaptureGraphBuilder.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <set>

namespace vantaro {

namespace {

// The pin's category; GUID_NULL when it has none.
GUID CategoryOf(IPin* pin) {
    ComPtr<IKsPropertySet> properties;
    GUID category = GUID_NULL;
    DWORD returned = 0;
    // A failed Get, or an answer that is not the size of a GUID, counts as no category, because
    // the buffer may hold a partial value by then.
    if (SUCCEEDED(QueryInterfaceAs(pin, properties.Put())) && properties)
        if (FAILED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                                   &returned)) ||
            returned != sizeof(GUID))
            category = GUID_NULL;
    return category;
}

// A null or GUID_NULL major type matches any pin. Otherwise the pin's enumerated types are tried
// until one matches; a pin that can't enumerate its types does not match.
bool OffersMajorType(IPin* pin, const GUID* majorType) {
    if (!majorType || *majorType == GUID_NULL) return true;
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) return false;
    AM_MEDIA_TYPE* mt = nullptr;
    bool match = false;
    while (!match && types->Next(1, &mt, nullptr) == S_OK) {
        match = mt->majortype == *majorType;
        // Each type handed out by Next is the caller's to delete, so the result of the comparison
        // is stored first.
        DeleteMediaType(mt);
    }
    return match;
}

// The num-th pin of filter in direction dir of the category (null: any) and major type.
ComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION dir, const GUID* category, const GUID* majorType,
                   bool unconnected, int num = 0) {
    for (auto& pin : PinsOf(filter, dir)) {
        if (unconnected && IsConnected(pin.Get())) continue;
        if (category && *category != GUID_NULL && CategoryOf(pin.Get()) != *category) continue;
        if (!OffersMajorType(pin.Get(), majorType)) continue;
        // The countdown moves only on pins that passed every test above: num 1 skips the first
        // match and returns the second. A num beyond the matches ends in null.
        if (num-- == 0) return pin;
    }
    return nullptr;
}

// On success *ppint carries the reference QueryInterface added, which passes on to the caller. A
// success code with a null pointer does not count as found.
bool Found(IUnknown* object, REFIID riid, void** ppint) {
    return object && SUCCEEDED(object->QueryInterface(riid, ppint)) && *ppint;
}

// Searches the filters reached from `from` through connected pins of direction dir
// (outputs: downstream), each filter and its pins, nearest first.
bool SearchChain(IBaseFilter* from, PIN_DIRECTION dir, REFIID riid, void** ppint) {
    // The start filter is marked as seen but is not itself asked for riid, so callers that want it
    // tested do so first. The set also ends the walk when connections form a loop or two paths
    // meet at one filter.
    std::set<IBaseFilter*> seen{from};
    std::vector<ComPtr<IBaseFilter>> level{ComPtr<IBaseFilter>(from)};
    while (!level.empty()) {
        // Collecting the neighbours of a whole level before going further makes the nearest match
        // win over one deeper in another branch.
        std::vector<ComPtr<IBaseFilter>> next;
        for (auto& filter : level)
            for (auto& pin : PinsOf(filter.Get(), dir)) {
                ComPtr<IPin> peer;
                if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) continue;
                if (Found(peer.Get(), riid, ppint)) return true;
                ComPtr<IBaseFilter> owner = OwnerOf(peer.Get());
                if (!owner || !seen.insert(owner.Get()).second) continue;
                if (Found(owner.Get(), riid, ppint)) return true;
                // Pins of both directions are asked here, not just those along the search
                // direction.
                for (auto& other : PinsOf(owner.Get()))
                    if (Found(other.Get(), riid, ppint)) return true;
                next.push_back(owner);
            }
        level = std::move(next);
    }
    return false;
}

// The tee's outputs, in its pin order.
enum TeeOutput { kTeeCapture = 0, kTeePreview = 1 };

bool IsSmartTee(IBaseFilter* filter) {
    CLSID clsid{};
    return filter && SUCCEEDED(filter->GetClassID(&clsid)) && clsid == CLSID_SmartTee;
}

// The output of the Smart Tee behind `pin` (already rendered) for a second chain:
// the tee's free one when it feeds a tee; otherwise a tee is put in between, the
// chain `pin` fed moved to the tee's other output. Null when there is no free
// output (both chains are rendered).
HRESULT TeeBranch(IGraphBuilder* graph, IPin* pin, TeeOutput wanted, ComPtr<IPin>* branch) {
    // The peer is kept from the start because the connection is about to be broken, and both the
    // move and the undo need it.
    ComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) return VFW_E_NOT_CONNECTED;
    ComPtr<IBaseFilter> tee = OwnerOf(peer.Get());
    // A pin that already feeds a tee needs no rewiring, so only the check for a free output below
    // applies.
    if (!IsSmartTee(tee.Get())) {
        if (FAILED(CoCreateInstanceAs(CLSID_SmartTee, tee.Put()))) return VFW_E_NOT_FOUND;
        HRESULT hr = graph->AddFilter(tee.Get(), u"Smart Tee");
        if (FAILED(hr)) return hr;
        const auto outputs = PinsOf(tee.Get(), PINDIR_OUTPUT);
        ComPtr<IPin> input = PinOf(tee.Get(), PINDIR_INPUT, nullptr, nullptr, true);
        // The old chain goes to the output that was not asked for. With kTeePreview wanted, it
        // moves to output 0 (capture), and output 1 stays free for the new chain.
        IPin* moved = outputs[wanted == kTeeCapture ? kTeePreview : kTeeCapture].Get();
        // Disconnect works on one pin, so both ends are released before either is connected again.
        // The conditions run left to right and stop at the first failure, which stays in hr.
        if (FAILED(hr = graph->Disconnect(pin)) || FAILED(hr = graph->Disconnect(peer.Get())) ||
            FAILED(hr = graph->ConnectDirect(pin, input.Get(), nullptr)) ||
            FAILED(hr = graph->ConnectDirect(moved, peer.Get(), nullptr))) {
            // Put the first chain back as it was.
            graph->RemoveFilter(tee.Get());
            // hr is left alone here, so the caller gets the failure that led to the undo.
            graph->ConnectDirect(pin, peer.Get(), nullptr);
            return hr;
        }
    }
    const auto outputs = PinsOf(tee.Get(), PINDIR_OUTPUT);
    IPin* out = outputs[wanted].Get();
    // Reached both with a tee found in place and with one just inserted; after an insertion the
    // wanted output is still free.
    if (IsConnected(out)) return VFW_E_NOT_FOUND;
    *branch = ComPtr<IPin>(out);
    return S_OK;
}

}  // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* pfg) {
    if (!pfg) return E_POINTER;
    // The graph can't be swapped once set, whether it was given here or created by GetFiltergraph.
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
        // Stored only after a successful creation, so a later call can try again after a failure.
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
    // Goes through GetFiltergraph so that a missing graph is created and kept for later calls.
    HRESULT hr = GetFiltergraph(graph.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IBaseFilter> writer;
    if (FAILED(hr = CoCreateInstanceAs(CLSID_WMAsfWriter, writer.Put()))) return hr;
    ComPtr<IFileSinkFilter> sink;
    if (FAILED(hr = QueryInterfaceAs(writer.Get(), sink.Put()))) return hr;
    // The name is set before the filter joins the graph, so a refused name leaves no writer behind
    // in it.
    if (FAILED(hr = sink->SetFileName(lpstrFile, nullptr))) return hr;
    if (FAILED(hr = graph->AddFilter(writer.Get(), u"File Writer"))) return hr;
    // The out pointers are filled only once everything has succeeded; until then they are null.
    writer.CopyTo(ppf);
    if (pSink) sink.CopyTo(pSink);
    return S_OK;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                                           void** ppint) {
    if (!ppint) return E_POINTER;
    *ppint = nullptr;
    if (!pf) return E_POINTER;
    // The two LOOK_ values are directions rather than pin categories, so they must be handled
    // before the category branch, where no pin would match them.
    if (pCategory && *pCategory == LOOK_UPSTREAM_ONLY)
        return SearchChain(pf, PINDIR_INPUT, riid, ppint) ? S_OK : E_NOINTERFACE;
    if (pCategory && *pCategory == LOOK_DOWNSTREAM_ONLY)
        return SearchChain(pf, PINDIR_OUTPUT, riid, ppint) ? S_OK : E_NOINTERFACE;
    if (pCategory && *pCategory != GUID_NULL) {
        // Connected pins are accepted here, since the search goes on through the pin's connection.
        ComPtr<IPin> pin = PinOf(pf, PINDIR_OUTPUT, pCategory, pType, false);
        if (!pin) return E_NOINTERFACE;
        if (Found(pin.Get(), riid, ppint)) return S_OK;
        ComPtr<IPin> peer;
        if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) return E_NOINTERFACE;
        if (Found(peer.Get(), riid, ppint)) return S_OK;
        ComPtr<IBaseFilter> owner = OwnerOf(peer.Get());
        // SearchChain does not ask its start filter, so the owner is asked first.
        if (owner && (Found(owner.Get(), riid, ppint) || SearchChain(owner.Get(), PINDIR_OUTPUT, riid, ppint)))
            return S_OK;
        return E_NOINTERFACE;
    }
    if (Found(pf, riid, ppint)) return S_OK;
    for (auto& pin : PinsOf(pf))
        if (Found(pin.Get(), riid, ppint)) return S_OK;
    if (SearchChain(pf, PINDIR_OUTPUT, riid, ppint) || SearchChain(pf, PINDIR_INPUT, riid, ppint)) return S_OK;
    return E_NOINTERFACE;
}

HRESULT CaptureGraphBuilder::FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                                     const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin) {
    if (!ppPin || !pSource) return E_POINTER;
    *ppPin = nullptr;
    ComPtr<IPin> pin;
    // A source that is itself a pin is returned as given; direction, category, type and num select
    // only among a filter's pins.
    if (SUCCEEDED(QueryInterfaceAs(pSource, pin.Put())) && pin) return pin.CopyTo(ppPin);
    ComPtr<IBaseFilter> filter;
    if (FAILED(QueryInterfaceAs(pSource, filter.Put())) || !filter) return E_INVALIDARG;
    pin = PinOf(filter.Get(), pindir, pCategory, pType, fUnconnected != 0, num);
    return pin ? pin.CopyTo(ppPin) : E_FAIL;
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                          IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) {
    if (!pSource) return E_POINTER;
    if (!graph_) return E_UNEXPECTED;
    HRESULT done = S_OK;
    ComPtr<IPin> out;
    ComPtr<IBaseFilter> sourceFilter;
    // A pin passed as the source is used directly. The category search, the preview fallback and
    // the tee apply only to a filter.
    if (FAILED(QueryInterfaceAs(pSource, out.Put()))) {
        if (FAILED(QueryInterfaceAs(pSource, sourceFilter.Put()))) return E_INVALIDARG;
        out = PinOf(sourceFilter.Get(), PINDIR_OUTPUT, pCategory, pType, true);
        if (!out && pCategory && *pCategory == PIN_CATEGORY_PREVIEW) {
            // A device without a preview pin shows its capture stream.
            out = PinOf(sourceFilter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, pType, true);
            // done holds the success code to report at the end if every connection gives plain
            // S_OK.
            if (out) done = VFW_S_NOPREVIEWPIN;
        }
        if (!out && pCategory && (*pCategory == PIN_CATEGORY_CAPTURE || *pCategory == PIN_CATEGORY_PREVIEW)) {
            // The device's one pin is rendered already: a Smart Tee gives it a second chain.
            const bool preview = *pCategory == PIN_CATEGORY_PREVIEW;
            // The search for an unconnected pin has failed by now, so a match here is a pin
            // already in use.
            ComPtr<IPin> rendered = PinOf(sourceFilter.Get(), PINDIR_OUTPUT, pCategory, pType, false);
            if (!rendered && preview) {
                rendered = PinOf(sourceFilter.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, pType, false);
                if (rendered) done = VFW_S_NOPREVIEWPIN;
            }
            if (rendered) {
                // With only a capture pin, a preview request still takes the tee's preview output,
                // and the existing chain ends up on the capture output.
                HRESULT hr = TeeBranch(graph_.Get(), rendered.Get(), preview ? kTeePreview : kTeeCapture, &out);
                if (FAILED(hr)) return hr;
            }
        }
        if (!out) return VFW_E_NOT_FOUND;
    }
    if (pfCompressor) {
        ComPtr<IPin> in = PinOf(pfCompressor, PINDIR_INPUT, nullptr, nullptr, true);
        if (!in) return VFW_E_NOT_FOUND;
        HRESULT hr = graph_->Connect(out.Get(), in.Get());
        if (FAILED(hr)) return hr;
        // The compressor's output takes over as the end of the chain. It is looked up after the
        // connection is made, as filters may add output pins or offer types only then.
        out = PinOf(pfCompressor, PINDIR_OUTPUT, nullptr, nullptr, true);
        // Without a free output the chain ends at the compressor, which is a success unless a
        // renderer was to follow.
        if (!out) return pfRenderer ? VFW_E_NOT_FOUND : done;
    }
    HRESULT hr;
    if (pfRenderer) {
        ComPtr<IPin> in = PinOf(pfRenderer, PINDIR_INPUT, nullptr, nullptr, true);
        if (!in) return VFW_E_NOT_FOUND;
        hr = graph_->Connect(out.Get(), in.Get());
    } else {
        hr = graph_->Render(out.Get());
    }
    // A success code other than S_OK, such as a partial render, takes precedence over done.
    // VFW_S_NOPREVIEWPIN is therefore returned only when the last step gave S_OK.
    return FAILED(hr) || hr != S_OK ? hr : done;
}

}  // namespace vantaro
