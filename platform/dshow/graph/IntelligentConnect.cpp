/*
 * Searches depth first for a chain of filters from an output pin to a given input pin, or down to
 * renderers. Connect and Render check the pins, clear the remembered stream fault and start Reach,
 * which tries a direct link, then the filters in the graph, then TryRegistered. Through makes one
 * link and calls Reach again for the outputs behind it, so the three methods recurse into each
 * other. A step that fails undoes its own link and removes the filter it added before the next
 * candidate is tried. The shared path holds the classes of the filters passed through so far.
 */
#include "platform/dshow/graph/IntelligentConnect.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/ClassMoniker.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"

#include <algorithm>

namespace vantaro {

namespace {

// Chains longer than this are not tried (source, parser, decoder, converter, renderer...).
constexpr int kMaxDepth = 6;

std::string Describe(IPin* pin) {
    return Narrow(NameOf(OwnerOf(pin).Get())) + " [" + Narrow(NameOf(pin)) + "]";
}

// The media types out offers; empty when it offers none.
std::vector<AM_MEDIA_TYPE*> TypesOf(IPin* out) {
    // The caller owns the returned types and must free each with DeleteMediaType.
    std::vector<AM_MEDIA_TYPE*> types;
    ComPtr<IEnumMediaTypes> e;
    if (FAILED(out->EnumMediaTypes(e.Put())) || !e) return types;
    AM_MEDIA_TYPE* mt = nullptr;
    // The cap of 64 ends the loop even for an enumerator that never runs out.
    while (types.size() < 64 && e->Next(1, &mt, nullptr) == S_OK && mt) {
        types.push_back(mt);
        mt = nullptr;
    }
    return types;
}

// Whether some input of filter accepts a type out offers (or out offers none to check).
bool MayAccept(IPin* out, IBaseFilter* filter) {
    // A pin that offers no types counts as accepted, which leaves the decision to the real
    // connection attempt.
    auto types = TypesOf(out);
    bool accepted = types.empty();
    for (auto& in : PinsOf(filter, PINDIR_INPUT))
        for (AM_MEDIA_TYPE* mt : types)
            if (!accepted && in->QueryAccept(mt) == S_OK) accepted = true;
    for (AM_MEDIA_TYPE* mt : types) DeleteMediaType(mt);
    return accepted;
}

// An output a filter offers for whoever wants it (its name starts with "~"):
// rendering a filter onward leaves it alone; it is connected only on purpose.
bool IsOptional(IPin* out) {
    const std::u16string name = NameOf(out);
    return !name.empty() && name[0] == u'~';
}

// Null when the host has no site or the site does not offer the interface, so callers test the
// result before using it.
template <class I>
ComPtr<I> SiteAs(GraphBuildHost& host) {
    ComPtr<I> result;
    if (auto site = host.Site()) site->QueryInterface(I::iid, result.PutVoid());
    return result;
}

}  // namespace

// A null in means there is no target, as in Render, and only out is checked. Ownership is tested
// first, then direction, then whether the pin is free, so a pin with several problems reports the
// first of these.
HRESULT IntelligentConnect::CheckPins(IPin* out, IPin* in) {
    if (!out) return E_POINTER;
    auto outOwner = OwnerOf(out);
    if (!outOwner || !host_.Contains(outOwner.Get())) return VFW_E_NOT_IN_GRAPH;
    if (DirectionOf(out) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    if (IsConnected(out)) return VFW_E_ALREADY_CONNECTED;
    if (in) {
        auto inOwner = OwnerOf(in);
        if (!inOwner || !host_.Contains(inOwner.Get())) return VFW_E_NOT_IN_GRAPH;
        if (DirectionOf(in) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
        if (IsConnected(in)) return VFW_E_ALREADY_CONNECTED;
    }
    return S_OK;
}

HRESULT IntelligentConnect::Connect(IPin* out, IPin* in) {
    if (!out || !in) return E_POINTER;
    HRESULT hr = CheckPins(out, in);
    if (FAILED(hr)) return hr;
    host_.Log().Write("Connect " + Describe(out) + " to " + Describe(in));
    std::vector<CLSID> path;
    // ConnectDirect keeps only the first fault, so one left from an earlier call would hide this
    // call's own.
    streamFault_ = S_OK;
    hr = Reach(out, in, 0, 0, path);
    if (FAILED(hr) && hr != E_ABORT && FAILED(streamFault_)) hr = streamFault_;
    host_.Log().Write("Connect " + Describe(out) + " to " + Describe(in) + ": " + HResultText(hr));
    return hr;
}

HRESULT IntelligentConnect::Render(IPin* out, DWORD flags) {
    if (!out) return E_POINTER;
    HRESULT hr = CheckPins(out, nullptr);
    if (FAILED(hr)) return hr;
    host_.Log().Write("Render " + Describe(out));
    std::vector<CLSID> path;
    streamFault_ = S_OK;
    hr = Reach(out, nullptr, flags, 0, path);
    if (FAILED(hr)) {
        if (auto callback = SiteAs<IAMFilterGraphCallback>(host_)) {
            host_.Log().Write("Unable to render " + Describe(out) + "; asking the application");
            // The second try needs S_OK from the application, a pin that is still free and a host
            // that wants to go on. streamFault_ is not cleared for it, so a fault met in the first
            // try can still become the result.
            if (callback->UnableToRender(out) == S_OK && !IsConnected(out) && host_.ShouldContinue()) {
                path.clear();
                hr = Reach(out, nullptr, flags, 0, path);
            } else if (IsConnected(out)) {
                hr = S_OK;  // the application connected it itself
            }
        }
    }
    if (FAILED(hr) && hr != E_ABORT && FAILED(streamFault_)) hr = streamFault_;
    host_.Log().Write("Render " + Describe(out) + ": " + HResultText(hr));
    return hr;
}

HRESULT IntelligentConnect::Reach(IPin* out, IPin* target, DWORD flags, int depth, std::vector<CLSID>& path) {
    const HRESULT failure = target ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
    // Depth counts the filters already passed: 0 for the caller's own pin, 6 for the last level
    // tried. Render can therefore join at most seven filters in a row, and Connect can put at most
    // six between the two pins.
    if (depth > kMaxDepth || !host_.ShouldContinue()) return failure;
    if (target && SUCCEEDED(ConnectDirect(out, target))) return S_OK;

    auto owner = OwnerOf(out);
    auto targetOwner = target ? OwnerOf(target) : ComPtr<IBaseFilter>();
    for (auto& filter : host_.Filters()) {
        if (filter.Get() == owner.Get() || filter.Get() == targetOwner.Get()) continue;
        if (IsUpstreamOf(filter.Get(), owner.Get())) continue;  // would close a loop
        // A filter fed by the target's owner cannot lead to the target without closing a loop.
        if (targetOwner && IsUpstreamOf(targetOwner.Get(), filter.Get())) continue;
        if (SUCCEEDED(Through(out, filter.Get(), target, flags, depth, path))) return S_OK;
    }
    if (SUCCEEDED(TryRegistered(out, target, flags, depth, path))) return S_OK;
    return failure;
}

// Tries each free input of filter in turn. Success leaves the links in place; on failure every
// link made here has been undone.
HRESULT IntelligentConnect::Through(IPin* out, IBaseFilter* filter, IPin* target, DWORD flags, int depth,
                                    std::vector<CLSID>& path) {
    const HRESULT failure = target ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
    CLSID clsid{};
    // The class goes on the path even for a filter that was already in the graph, so TryRegistered
    // adds no second one of its class further down this chain.
    filter->GetClassID(&clsid);
    for (auto& in : PinsOf(filter, PINDIR_INPUT)) {
        if (IsConnected(in.Get())) continue;
        if (FAILED(ConnectDirect(out, in.Get()))) continue;

        // Listed only after the input is connected, because a filter may create its outputs at
        // that moment.
        auto outputs = PinsOf(filter, PINDIR_OUTPUT);
        if (!target && outputs.empty()) return S_OK;  // a renderer
        path.push_back(clsid);
        bool reached = false;
        bool joinedChain = false;  // e.g. a further input of a mixer whose output already goes on
        for (auto& next : outputs) {
            if (IsOptional(next.Get())) continue;
            if (IsConnected(next.Get())) {
                joinedChain = true;
                continue;
            }
            // One output that arrives is enough for a target. Without a target every free output
            // is tried, and one success suffices: if a splitter's video renders and its audio does
            // not, the result is still S_OK.
            if (target && reached) break;
            if (SUCCEEDED(Reach(next.Get(), target, flags, depth + 1, path))) reached = true;
        }
        // Popped on success and failure alike, so that sibling branches may use this class again.
        path.pop_back();
        if (reached || (!target && joinedChain)) return S_OK;
        // Only this link needs undoing, since the deeper calls that failed have already undone
        // theirs.
        Undo(out, in.Get());
    }
    return failure;
}

HRESULT IntelligentConnect::TryRegistered(IPin* out, IPin* target, DWORD flags, int depth, std::vector<CLSID>& path) {
    const HRESULT failure = target ? VFW_E_CANNOT_CONNECT : VFW_E_CANNOT_RENDER;
    // Null when the site wants no say, in which case the candidates are not submitted to it.
    auto selector = SiteAs<IAMGraphBuilderCallback>(host_);
    for (const RegisteredClass& entry : ClassRegistry::Instance().Entries(kFilterCategory)) {
        if (!host_.ShouldContinue()) return E_ABORT;
        if (entry.merit <= MERIT_DO_NOT_USE) continue;
        if (std::find(path.begin(), path.end(), entry.clsid) != path.end()) continue;
        const std::string name = Narrow(entry.friendlyName);

        // A look at a spare instance: does it take this stream, and does it pass one on?
        ComPtr<IBaseFilter> probe;
        // The probe never enters the graph and is released before the real instance is made.
        // Unsuitable classes thus drop out before the application is asked about them.
        if (FAILED(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, probe.PutVoid())))
            continue;
        bool hasOutputs = !PinsOf(probe.Get(), PINDIR_OUTPUT).empty();
        bool accepts = MayAccept(out, probe.Get());
        probe = nullptr;
        if (!accepts || (target && !hasOutputs)) continue;
        // The flag bars only new filters without outputs; a decoder or converter may still be
        // added to reach a renderer already present.
        if (!hasOutputs && (flags & AM_RENDEREX_RENDERTOEXISTINGRENDERERS)) continue;

        if (selector) {
            ComPtr<IMoniker> moniker;
            CreateClassMoniker(entry.clsid, moniker.Put());
            if (FAILED(selector->SelectedFilter(moniker.Get()))) {
                host_.Log().Write("Filter " + name + " refused by the application before creation");
                continue;
            }
        }
        ComPtr<IBaseFilter> filter;
        HRESULT hr = CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.PutVoid());
        if (FAILED(hr)) {
            host_.Log().Write("Filter " + name + " could not be created: " + HResultText(hr));
            continue;
        }
        if (selector && FAILED(selector->CreatedFilter(filter.Get()))) {
            host_.Log().Write("Filter " + name + " refused by the application after creation");
            continue;
        }
        // The filter joins the graph before any of its pins is connected, and a host that refuses
        // it ends this candidate.
        if (FAILED(hr = host_.AddFilter(filter.Get(), entry.friendlyName.c_str()))) continue;
        if (SUCCEEDED(Through(out, filter.Get(), target, flags, depth, path))) return S_OK;
        host_.Log().Write("Filter " + name + " led nowhere; taking it out");
        // Through has already disconnected the filter by now, so it leaves the graph without open
        // links.
        host_.RemoveFilter(filter.Get());
    }
    return failure;
}

HRESULT IntelligentConnect::ConnectDirect(IPin* out, IPin* in) {
    HRESULT hr = host_.ConnectDirect(out, in, nullptr);
    // A success code in streamFault_ means none was met yet; later faults do not replace the
    // first.
    if (IsStreamFault(hr) && SUCCEEDED(streamFault_)) streamFault_ = hr;
    return hr;
}

// Each pin keeps its own connection state, so both ends have to be told.
void IntelligentConnect::Undo(IPin* out, IPin* in) {
    out->Disconnect();
    in->Disconnect();
    host_.Log().Write("Disconnected " + Describe(out) + " from " + Describe(in));
}

}  // namespace vantaro
