/*
 * Builds and takes down DVD playback chains in one filter graph, which is made on first need and
 * kept from render to render. RenderDvdVideoVolume opens a navigator on the volume, finds or makes
 * the renderers, then puts one decoder at a time between a free output and a renderer, noting a
 * failed stream and going on with the next. The filters it adds are recorded in added_, from which
 * EmptyGraph undoes the render later. The helpers look only at unconnected pins, so each chain
 * takes another input of the shared renderer.
 */
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/filters/dvd/DvdGraphBuilder.h"

#include "platform/dshow/filters/dvd/DvdNavigator.h"
#include "platform/dshow/filters/dvd/DvdVolume.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <vector>

namespace vantaro {

namespace {

// The pins of `filter` in direction `dir` that are not connected.
std::vector<ComPtr<IPin>> FreePins(IBaseFilter* filter, PIN_DIRECTION dir) {
    // ConnectedTo fails on an unconnected pin, which is the test for a free one. The result is a
    // snapshot, so callers can connect pins while they walk it.
    std::vector<ComPtr<IPin>> free;
    ComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(pins.Put())) || !pins) return free;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION d = PINDIR_INPUT;
        ComPtr<IPin> peer;
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == dir && FAILED(pin->ConnectedTo(peer.Put()))) free.push_back(pin);
    }
    return free;
}

// The result code is dropped: the pointer starts null, so a name that is not found shows as a null
// pin.
ComPtr<IPin> PinNamed(IBaseFilter* filter, const char16_t* name) {
    ComPtr<IPin> pin;
    filter->FindPin(reinterpret_cast<LPCWSTR>(name), pin.Put());
    return pin;
}

// Stops at the first match. Each type that Next hands out belongs to the caller, so it is deleted
// before the loop goes on or ends.
bool OffersMajorType(IPin* pin, const GUID& major) {
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) return false;
    AM_MEDIA_TYPE* mt = nullptr;
    bool match = false;
    while (!match && types->Next(1, &mt, nullptr) == S_OK) {
        match = mt->majortype == major;
        DeleteMediaType(mt);
    }
    return match;
}

using Added = std::vector<ComPtr<IBaseFilter>>;

// Makes a filter of class `clsid` and adds it to the graph under `name`.
ComPtr<IBaseFilter> AddFilter(IGraphBuilder* graph, const CLSID& clsid, const char16_t* name, Added& added) {
    // A filter is recorded only once the graph has taken it, so `added` never names one that
    // EmptyGraph could not remove. On either failure the local pointer drops the filter.
    ComPtr<IBaseFilter> filter;
    if (FAILED(CoCreateInstanceAs(clsid, filter.Put()))) return nullptr;
    if (FAILED(graph->AddFilter(filter.Get(), reinterpret_cast<LPCWSTR>(name)))) return nullptr;
    added.push_back(filter);
    return filter;
}

// The first filter in the graph of one of these classes that has a free input.
ComPtr<IBaseFilter> FindFree(IGraphBuilder* graph, std::initializer_list<CLSID> classes) {
    // The graph's own order decides which filter wins, not the order of `classes`. A filter of the
    // right class whose inputs are all taken is passed over.
    ComPtr<IEnumFilters> list;
    if (FAILED(graph->EnumFilters(list.Put())) || !list) return nullptr;
    ComPtr<IBaseFilter> filter;
    while (list->Next(1, filter.Put(), nullptr) == S_OK) {
        CLSID clsid{};
        filter->GetClassID(&clsid);
        for (const CLSID& wanted : classes)
            if (clsid == wanted && !FreePins(filter.Get(), PINDIR_INPUT).empty()) return filter;
    }
    return nullptr;
}

// Connects `out` to the first free input of `filter` that takes it.
bool ConnectToFilter(IGraphBuilder* graph, IPin* out, IBaseFilter* filter) {
    for (auto& in : FreePins(filter, PINDIR_INPUT))
        if (SUCCEEDED(graph->Connect(out, in.Get()))) return true;
    return false;
}

// out -> a new filter of class `clsid` -> `renderer`. The new filter leaves the
// graph again when the chain cannot be made.
bool RenderThrough(IGraphBuilder* graph, IPin* out, const CLSID& clsid, const char16_t* name, IBaseFilter* renderer,
                   Added& added, ComPtr<IBaseFilter>* made = nullptr) {
    // Success needs both links: `out` into the new filter, and one of its free outputs into the
    // renderer. Outputs are tried in turn, because a decoder may have several and only some suit
    // the renderer.
    ComPtr<IBaseFilter> filter = AddFilter(graph, clsid, name, added);
    if (!filter) return false;
    bool ok = ConnectToFilter(graph, out, filter.Get());
    if (ok) {
        ok = false;
        for (auto& next : FreePins(filter.Get(), PINDIR_OUTPUT))
            if (ConnectToFilter(graph, next.Get(), renderer)) {
                ok = true;
                break;
            }
    }
    if (!ok) {
        // The input may already be connected when no output reached the renderer. Disconnect acts
        // on one pin only, so it is called for the peer as well as for our pin; otherwise `out`
        // would still count as connected and could not be used again.
        for (auto dir : {PINDIR_INPUT, PINDIR_OUTPUT}) {
            ComPtr<IEnumPins> pins;
            if (FAILED(filter->EnumPins(pins.Put())) || !pins) continue;
            ComPtr<IPin> pin, peer;
            while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
                PIN_DIRECTION d = PINDIR_INPUT;
                if (SUCCEEDED(pin->QueryDirection(&d)) && d == dir && SUCCEEDED(pin->ConnectedTo(peer.Put()))) {
                    graph->Disconnect(peer.Get());
                    graph->Disconnect(pin.Get());
                }
            }
        }
        graph->RemoveFilter(filter.Get());
        // The new filter is still the last entry, since nothing else is recorded between AddFilter
        // and here. Adding a second filter in this function would break that.
        added.pop_back();
        return false;
    }
    if (made) *made = filter;
    return true;
}

}  // namespace

HRESULT DvdGraphBuilder::EnsureGraph() {
    // Once made, the graph is not replaced. An application can therefore fetch it through
    // GetFiltergraph, put its own renderer in, and have the next render find it.
    if (graph_) return S_OK;
    ComPtr<IGraphBuilder> graph;
    HRESULT hr = CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
    if (FAILED(hr)) return hr;
    graph_ = graph;
    return S_OK;
}

HRESULT DvdGraphBuilder::GetFiltergraph(IGraphBuilder** ppGB) {
    if (!ppGB) return E_POINTER;
    *ppGB = nullptr;
    HRESULT hr = EnsureGraph();
    if (FAILED(hr)) return hr;
    return graph_.CopyTo(ppGB);
}

HRESULT DvdGraphBuilder::GetDvdInterface(REFIID riid, void** ppvIF) {
    if (!ppvIF) return E_POINTER;
    *ppvIF = nullptr;
    if (!navigator_) return VFW_E_DVD_GRAPHNOTREADY;
    // A null entry is skipped: audioRenderer_, for one, stays null when the audio stream could not
    // be rendered.
    for (IBaseFilter* filter : {navigator_.Get(), videoRenderer_.Get(), audioRenderer_.Get()})
        if (filter && SUCCEEDED(filter->QueryInterface(riid, ppvIF))) return S_OK;
    return E_NOINTERFACE;
}

void DvdGraphBuilder::EmptyGraph() {
    ComPtr<IMediaControl> control;
    // Pins cannot be disconnected while their filters run, so the graph is stopped first. graph_
    // must exist here; the caller has run EnsureGraph before.
    if (SUCCEEDED(graph_->QueryInterface(IMediaControl::iid, control.PutVoid()))) control->Stop();
    // Filters of others stay, unconnected from ours; ours leave.
    for (auto& f : added_) {
        ComPtr<IEnumPins> pins;
        if (FAILED(f->EnumPins(pins.Put())) || !pins) continue;
        ComPtr<IPin> pin, peer;
        while (pins->Next(1, pin.Put(), nullptr) == S_OK)
            if (SUCCEEDED(pin->ConnectedTo(peer.Put()))) {
                graph_->Disconnect(peer.Get());
                graph_->Disconnect(pin.Get());
            }
    }
    // Removal waits until the whole list is unconnected, so no filter leaves while another of ours
    // is still joined to it. The three named pointers are cleared too, which makes GetDvdInterface
    // report that the graph is not ready.
    for (auto& f : added_) graph_->RemoveFilter(f.Get());
    added_.clear();
    navigator_ = videoRenderer_ = audioRenderer_ = nullptr;
}

HRESULT DvdGraphBuilder::RenderDvdVideoVolume(LPCWSTR lpcwszPathName, DWORD dwFlags, AM_DVD_RENDERSTATUS* pStatus) {
    if (!pStatus) return E_POINTER;
    *pStatus = AM_DVD_RENDERSTATUS{};
    HRESULT hr = EnsureGraph();
    if (FAILED(hr)) return hr;
    // navigator_ is set as soon as a render adds its first filter, so it tells whether there is
    // anything to take out.
    if (navigator_) EmptyGraph();

    std::string name;
    if (lpcwszPathName) {
        auto utf8 = Utf16ToUtf8(WideView(lpcwszPathName));
        // A path that is not valid UTF-16 cannot name a volume, so it is reported like a wrong
        // path.
        if (!utf8) {
            pStatus->bDvdVolInvalid = TRUE;
            return VFW_E_DVD_RENDERFAIL;
        }
        name = *utf8;
    }
    std::optional<std::string> path = FindDvdVolume(name);
    // A path without characters counts as no path given and sets the unknown flag; only a path
    // with text sets the invalid one.
    auto refuse = [&] {
        (lpcwszPathName && !name.empty() ? pStatus->bDvdVolInvalid : pStatus->bDvdVolUnknown) = TRUE;
        return VFW_E_DVD_RENDERFAIL;
    };
    if (!path) return refuse();
    // The volume is opened before the navigator joins the graph: OpenVolume makes the pins that
    // PinNamed looks up below, and a refused volume leaves the graph without a new filter.
    auto navigator = MakeFilter<DvdNavigator>();
    if (FAILED(navigator->OpenVolume(*path))) return refuse();
    if (dwFlags & AM_DVD_HWDEC_ONLY) {
        pStatus->iNumStreams = 3;
        pStatus->iNumStreamsFailed = 3;
        pStatus->dwFailedStreamsFlag = AM_DVD_STREAM_VIDEO | AM_DVD_STREAM_AUDIO | AM_DVD_STREAM_SUBPIC;
        return VFW_E_DVD_DECNOTENOUGH;
    }
    IGraphBuilder* graph = graph_.Get();
    hr = graph->AddFilter(static_cast<IBaseFilter*>(navigator.Get()), reinterpret_cast<LPCWSTR>(u"DVD Navigator"));
    if (FAILED(hr)) return hr;
    navigator_ = static_cast<IBaseFilter*>(navigator.Get());
    added_.push_back(navigator_);

    // The picture, sub-pictures and captions need a renderer with layer inputs: a free
    // mixing renderer, else a new one. A plain renderer already in the graph (the
    // video control's) stays free for whoever moves the mixing renderer's streams on
    // to it; it takes the picture alone only when no mixing renderer can be made.
    ComPtr<IBaseFilter> renderer = FindFree(graph, {CLSID_VideoMixingRenderer});
    if (!renderer) renderer = AddFilter(graph, CLSID_VideoMixingRenderer, u"Video Mixing Renderer", added_);
    if (!renderer) renderer = FindFree(graph, {CLSID_VideoRenderer});
    if (!renderer) renderer = AddFilter(graph, CLSID_VideoRenderer, u"Video Renderer", added_);
    videoRenderer_ = renderer;

    pStatus->iNumStreams = 3;
    // Keeps the count and the flags in step: with video and sub-pictures failed, the count is 2
    // and both flags are set, and the render ends with S_FALSE.
    auto failed = [&](DWORD flag) {
        ++pStatus->iNumStreamsFailed;
        pStatus->dwFailedStreamsFlag |= flag;
    };
    ComPtr<IBaseFilter> videoDecoder;
    ComPtr<IPin> videoOut = PinNamed(navigator_.Get(), u"Video");
    if (!renderer || !RenderThrough(graph, videoOut.Get(), CLSID_FFmpegVideoDecoder, u"Video Decoder", renderer.Get(),
                                    added_, &videoDecoder))
        failed(AM_DVD_STREAM_VIDEO);

    ComPtr<IPin> audioOut = PinNamed(navigator_.Get(), u"Audio");
    ComPtr<IBaseFilter> audioRenderer = FindFree(graph, {CLSID_AudioRenderer});
    const bool ownAudioRenderer = !audioRenderer;
    if (ownAudioRenderer) audioRenderer = AddFilter(graph, CLSID_AudioRenderer, u"Audio Renderer", added_);
    if (!audioRenderer || !RenderThrough(graph, audioOut.Get(), CLSID_FFmpegAudioDecoder, u"Audio Decoder",
                                         audioRenderer.Get(), added_)) {
        failed(AM_DVD_STREAM_AUDIO);
        // A renderer made just for this stream would stay behind unconnected, so it leaves both
        // the graph and the list. One that was there before is left alone.
        if (audioRenderer && ownAudioRenderer) {
            graph->RemoveFilter(audioRenderer.Get());
            std::erase(added_, audioRenderer);
        }
    } else {
        audioRenderer_ = audioRenderer;
    }

    ComPtr<IPin> subpictureOut = PinNamed(navigator_.Get(), u"SubPicture");
    if (!renderer || !RenderThrough(graph, subpictureOut.Get(), CLSID_DvdSubpictureDecoder, u"Sub-picture Decoder",
                                    renderer.Get(), added_))
        failed(AM_DVD_STREAM_SUBPIC);

    // Captions: only when the video decoder puts out line-21 data.
    ComPtr<IPin> line21;
    // The decoder's picture output is connected by now, so only its other outputs are looked at.
    // If the video chain failed, videoDecoder is null, FreePins returns nothing and the captions
    // count as having no source.
    for (auto& pin : FreePins(videoDecoder.Get(), PINDIR_OUTPUT))
        if (OffersMajorType(pin.Get(), MEDIATYPE_AUXLine21Data)) line21 = pin;
    if (!line21) {
        pStatus->bNoLine21In = TRUE;
    } else if (!RenderThrough(graph, line21.Get(), CLSID_Line21Decoder2, u"Line 21 Decoder", renderer.Get(), added_)) {
        pStatus->bNoLine21Out = TRUE;
    }

    if (pStatus->iNumStreamsFailed == pStatus->iNumStreams) {
        EmptyGraph();
        return VFW_E_DVD_RENDERFAIL;
    }
    // A missing line-21 source alone still gives S_OK; captions that exist but could not be
    // rendered give S_FALSE.
    return pStatus->iNumStreamsFailed > 0 || pStatus->bNoLine21Out ? S_FALSE : S_OK;
}

}  // namespace vantaro
