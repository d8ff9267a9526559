// TDSVideoWindowEx2::UpdateGraph: puts the overlay mixer between the video
// decoder and the video renderer of a rendered graph, and registers the overlay
// callback with it.
//
// The graph is live, and the build can fail half-way, so every connection it
// breaks or makes goes into an undo log; on failure the log is played backwards,
// a closed-caption decoder the build added is removed and the mixer is taken out
// of the graph again. Three shapes of graph are handled:
//   - a mixer is already there (a second build): it must be wired to the renderer
//     and fed, and only the callback is registered anew;
//   - decoder -> renderer: the decoder is moved onto the mixer's first free input;
//   - a graph rendered into the Video Mixing Renderer: each connected input of it,
//     in pin order, is moved onto the mixer (a closed-caption stream through a new
//     "Line21 Decoder" replacing the other kind), and on success that renderer and
//     the replaced decoder leave the graph. If such a build fails, the control
//     gives up its own renderer and drives the Video Mixing Renderer's window.
// A build that succeeds renders the subtitle streams the graph left waiting for a
// mixer into the mixer's layer inputs.
#include "DSVideoWindowEx2.h"

#include "FilterGraph.h"
#include "OverlayCallback.h"
#include "OverlayUndoLog.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/graph/SubtitleRendering.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <algorithm>
#include <vector>

namespace vantaro {
namespace {

CLSID ClassOf(IBaseFilter* filter) {
    CLSID id{};
    if (filter) filter->GetClassID(&id);
    return id;
}

// The filter a pin belongs to; none when the pin does not say.
ComPtr<IBaseFilter> OwnerOf(IPin* pin) {
    PIN_INFO info{};
    ComPtr<IBaseFilter> owner;
    if (pin && SUCCEEDED(pin->QueryPinInfo(&info))) owner.Attach(info.pFilter);
    return owner;
}

// The pin `pin` is connected to; a failure code when it is not connected.
HRESULT PeerOf(IPin* pin, ComPtr<IPin>* peer) {
    HRESULT hr = pin->ConnectedTo(peer->Put());
    if (SUCCEEDED(hr) && !*peer) hr = VFW_E_NOT_CONNECTED;
    return hr;
}

PIN_DIRECTION DirectionOf(IPin* pin) {
    PIN_DIRECTION dir = PINDIR_OUTPUT;
    pin->QueryDirection(&dir);
    return dir;
}

bool IsConnected(IPin* pin) {
    ComPtr<IPin> peer;
    return SUCCEEDED(PeerOf(pin, &peer));
}

// The renderer's input: the first pin its enumeration yields. E_FAIL when it has none.
HRESULT FirstPinOf(IBaseFilter* filter, ComPtr<IPin>* pin) {
    ComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(pins.Put());
    if (FAILED(hr)) return hr;
    if (!pins) return E_FAIL;
    ULONG fetched = 0;
    hr = pins->Next(1, pin->Put(), &fetched);
    if (FAILED(hr)) return hr;
    if (!*pin || fetched != 1) return E_FAIL;
    PIN_DIRECTION dir{};
    return (*pin)->QueryDirection(&dir);
}

// The mixer's first input pin that is not connected, reading its pins afresh after
// each pin looked at; none when every input is taken.
ComPtr<IPin> FirstFreeInput(IBaseFilter* mixer) {
    TPinList pins(mixer);
    for (int i = 0; i < pins.Count(); ++i) {
        IPin* pin = pins[i];
        if (DirectionOf(pin) == PINDIR_INPUT && !IsConnected(pin)) return ComPtr<IPin>(pin);
        pins.Update();
    }
    return nullptr;
}

// Subtitle streams the graph left for a mixer (its renderer had no layers) go to the
// mixer's free layer inputs; one that cannot is left out with nothing it brought in.
void RenderWaitingSubtitles(IGraphBuilder* builder, IFilterGraph* graph, IBaseFilter* mixer) {
    std::vector<ComPtr<IPin>> waiting;
    TFilterList filters(graph);
    for (int i = 0; i < filters.Count(); ++i) {
        TPinList pins(filters[i]);
        for (int j = 0; j < pins.Count(); ++j)
            if (DirectionOf(pins[j]) == PINDIR_OUTPUT && !IsConnected(pins[j]) && IsSubtitlePin(pins[j]))
                waiting.emplace_back(pins[j]);
    }
    for (ComPtr<IPin>& pin : waiting) {
        if (!FirstFreeInput(mixer)) return;
        std::vector<ComPtr<IBaseFilter>> before;
        TFilterList present(graph);
        for (int i = 0; i < present.Count(); ++i) before.emplace_back(present[i]);
        if (SUCCEEDED(builder->Render(pin.Get()))) continue;
        TFilterList after(graph);
        std::vector<ComPtr<IBaseFilter>> added;
        for (int i = 0; i < after.Count(); ++i)
            if (std::none_of(before.begin(), before.end(), [&](const ComPtr<IBaseFilter>& f) { return f.Get() == after[i]; }))
                added.emplace_back(after[i]);
        for (ComPtr<IBaseFilter>& f : added) builder->RemoveFilter(f.Get());
    }
}

// What one build holds besides the control's fields.
struct OverlayBuild {
    ComPtr<IGraphBuilder> builder;
    ComPtr<IBaseFilter> mixingRenderer;  // the Video Mixing Renderer, if the graph has one
    ComPtr<IBaseFilter> oldCaptions;     // decoder of the kind replaced: leaves on success
    ComPtr<IBaseFilter> newCaptions;     // "Line21 Decoder" the build added: leaves on rollback
    ComPtr<IPin> rendererInput;
    TOverlayUndoLog log;
};

}  // namespace

HRESULT TDSVideoWindowEx2::UpdateGraph() {
    // ---- preparation --------------------------------------------------------------
    FOverlayMixer = nullptr;
    FGraphRenderer = nullptr;
    FGraphUpdated = true;
    OverlayBuild build;

    ComPtr<IFilterGraph> graph;
    if (FFilterGraph) FFilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
    {
        TFilterList filters(graph.Get());
        for (int i = 0; i < filters.Count(); ++i) {  // a later match replaces an earlier one
            CLSID id = ClassOf(filters[i]);
            if (id == CLSID_OverlayMixer) FOverlayMixer = filters[i];
            else if (id == CLSID_VideoMixingRenderer) build.mixingRenderer = filters[i];
            else if (id == CLSID_VideoRenderer) FGraphRenderer = filters[i];
        }
    }
    if (!FFilterGraph) return E_NOINTERFACE;
    HRESULT hr = FFilterGraph->QueryInterface(IGraphBuilder::iid, build.builder.PutVoid());
    if (FAILED(hr)) return hr;
    IGraphBuilder* builder = build.builder.Get();

    // Puts the graph back as far as the log goes and takes the mixer out again.
    auto rollBack = [&](HRESULT code) -> HRESULT {
        build.log.Undo(builder);
        if (build.newCaptions) builder->RemoveFilter(build.newCaptions.Get());
        HRESULT removed = builder->RemoveFilter(FOverlayMixer.Get());
        if (FAILED(removed)) return removed;
        FOverlayMixer = nullptr;
        if (build.mixingRenderer) {
            // The Video Mixing Renderer keeps the picture; the control drives its
            // window from now on instead of its own renderer's.
            ComPtr<IBaseFilter> own;
            if (FVideoWindow) FVideoWindow.As(&own);
            if (own) builder->RemoveFilter(own.Get());
            FVideoWindow = nullptr;
            FGraphRenderer = build.mixingRenderer;
            build.mixingRenderer.As(&FVideoWindow);
        }
        return code;
    };

    if (FOverlayMixer) {
        // ---- a mixer is there already: it must feed the renderer and be fed ---------
        bool rendererConnected = false;
        bool inputConnected = false;
        TPinList pins(FOverlayMixer.Get());
        for (int i = 0; i < pins.Count(); ++i) {
            ComPtr<IPin> peer;
            if (FAILED(PeerOf(pins[i], &peer))) continue;
            if (DirectionOf(pins[i]) == PINDIR_OUTPUT) {
                ComPtr<IBaseFilter> owner = OwnerOf(peer.Get());
                if (owner && FGraphRenderer && owner.Get() == FGraphRenderer.Get()) rendererConnected = true;
            } else {
                inputConnected = true;
            }
        }
        if (!rendererConnected || !inputConnected) return E_FAIL;
    } else {
        // ---- no mixer yet: add one ---------------------------------------------------
        RegisterMediaClasses();
        hr = CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IBaseFilter::iid, FOverlayMixer.PutVoid());
        if (FAILED(hr)) return hr;
        hr = builder->AddFilter(FOverlayMixer.Get(), u"Overlay Mixer");
        if (FAILED(hr)) return hr;
        // Without a renderer, or with one whose pin cannot be read, the mixer stays
        // in the graph unconnected.
        if (!FGraphRenderer) return E_FAIL;
        hr = FirstPinOf(FGraphRenderer.Get(), &build.rendererInput);
        if (FAILED(hr)) return hr;

        if (!build.mixingRenderer) {
            // ---- decoder -> renderer becomes decoder -> mixer ------------------------
            ComPtr<IPin> upstream;
            hr = PeerOf(build.rendererInput.Get(), &upstream);
            if (FAILED(hr)) return rollBack(hr);
            hr = build.rendererInput->Disconnect();
            if (FAILED(hr)) return rollBack(hr);
            hr = upstream->Disconnect();
            if (FAILED(hr)) return rollBack(hr);
            build.log.Broken(upstream.Get(), build.rendererInput.Get());
            ComPtr<IPin> mixerInput = FirstFreeInput(FOverlayMixer.Get());
            if (!mixerInput) return rollBack(E_FAIL);
            hr = builder->Connect(upstream.Get(), mixerInput.Get());
            if (FAILED(hr)) return rollBack(hr);
            build.log.Made(upstream.Get(), mixerInput.Get());
        } else {
            // ---- every input of the Video Mixing Renderer moves to the mixer ---------
            std::vector<ComPtr<IPin>> upstreams;
            TPinList rendererPins(build.mixingRenderer.Get());
            for (int i = 0; i < rendererPins.Count(); ++i) {
                ComPtr<IPin> pin(rendererPins[i]);
                ComPtr<IPin> upstream;
                if (FAILED(PeerOf(pin.Get(), &upstream))) break;  // the walk ends at the first free pin
                hr = upstream->Disconnect();
                if (FAILED(hr)) return rollBack(hr);
                hr = pin->Disconnect();
                if (FAILED(hr)) return rollBack(hr);
                build.log.Broken(upstream.Get(), pin.Get());
                upstreams.push_back(upstream);
                rendererPins.Update();
            }
            // A Video Mixing Renderer with nothing connected gives the mixer nothing
            // to show.
            if (upstreams.empty()) return rollBack(E_FAIL);

            for (ComPtr<IPin>& upstream : upstreams) {
                ComPtr<IPin> mixerInput = FirstFreeInput(FOverlayMixer.Get());
                if (!mixerInput) return rollBack(E_FAIL);
                ComPtr<IBaseFilter> source = OwnerOf(upstream.Get());
                if (source && ClassOf(source.Get()) == CLSID_Line21Decoder2) {
                    // Closed captions pass through a decoder of the other kind.
                    build.oldCaptions = source;
                    TPinList oldPins(source.Get());
                    if (oldPins.Count() < 1) return rollBack(E_FAIL);
                    ComPtr<IPin> oldInput(oldPins[0]);
                    ComPtr<IPin> feed;
                    hr = PeerOf(oldInput.Get(), &feed);
                    if (FAILED(hr)) return rollBack(hr);
                    hr = oldInput->Disconnect();
                    if (FAILED(hr)) return rollBack(hr);
                    hr = feed->Disconnect();
                    if (FAILED(hr)) return rollBack(hr);
                    build.log.Broken(feed.Get(), oldInput.Get());

                    ComPtr<IBaseFilter> captions;
                    hr = CoCreateInstance(CLSID_Line21Decoder, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                          IBaseFilter::iid, captions.PutVoid());
                    if (FAILED(hr)) return rollBack(hr);
                    hr = builder->AddFilter(captions.Get(), u"Line21 Decoder");
                    if (FAILED(hr)) return rollBack(hr);
                    build.newCaptions = captions;  // in the graph now: removed again on rollback
                    TPinList newPins(captions.Get());
                    if (newPins.Count() < 2) return rollBack(E_FAIL);
                    hr = builder->Connect(feed.Get(), newPins[0]);
                    if (FAILED(hr)) return rollBack(hr);
                    build.log.Made(feed.Get(), newPins[0]);
                    upstream = newPins[1];
                }
                hr = builder->Connect(upstream.Get(), mixerInput.Get());
                if (FAILED(hr)) return rollBack(hr);
                build.log.Made(upstream.Get(), mixerInput.Get());
            }
        }

        // ---- mixer -> renderer ---------------------------------------------------------
        ComPtr<IPin> mixerOutput;
        hr = FOverlayMixer->FindPin(u"Output", mixerOutput.Put());
        if (FAILED(hr)) return rollBack(hr);
        hr = builder->Connect(mixerOutput.Get(), build.rendererInput.Get());
        if (FAILED(hr)) return rollBack(hr);
        build.log.Made(mixerOutput.Get(), build.rendererInput.Get());
    }

    // ---- the callback --------------------------------------------------------------
    // A mixer that reported to the control before is told to stop first, so that no
    // mixer is ever left holding a callback the control no longer knows of.
    if (FExclModeVideo) FExclModeVideo->SetCallbackInterface(nullptr, 0);
    FExclModeVideo = nullptr;
    FOverlayCallback = nullptr;
    hr = FOverlayMixer.As(&FExclModeVideo);
    if (FAILED(hr)) return rollBack(hr);
    ComPtr<TOverlayCallback> callback = MakeCom<TOverlayCallback>(this);
    hr = FExclModeVideo->SetCallbackInterface(callback.Get(), 0);
    if (FAILED(hr)) return rollBack(hr);
    FOverlayCallback = callback.Get();  // the mixer's reference keeps it

    RenderWaitingSubtitles(builder, graph.Get(), FOverlayMixer.Get());
    if (build.oldCaptions) builder->RemoveFilter(build.oldCaptions.Get());
    if (build.mixingRenderer) builder->RemoveFilter(build.mixingRenderer.Get());
    return hr;
}

}  // namespace vantaro
