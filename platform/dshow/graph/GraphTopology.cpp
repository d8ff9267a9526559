/*
 * Answers questions about the shape of a graph by walking its pins and connections anew on each
 * call, with no state kept. PinsOf and OwnerOf turn what the COM calls return into owned pointers,
 * DownstreamOf uses them to step from a filter to its neighbours, and IsUpstreamOf and
 * DownstreamFirst follow those steps. A query that fails gives an empty or default answer instead
 * of an error.
 */
#include "platform/dshow/graph/GraphTopology.h"

#include "platform/dshow/base/MediaType.h"

#include <algorithm>

namespace vantaro {

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter) {
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> e;
    if (!filter || FAILED(filter->EnumPins(e.Put())) || !e) return pins;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK && pin) {
        ComPtr<IPin> owned;
        // Next hands over a reference it has already added; Attach takes it without adding a
        // second.
        owned.Attach(pin);
        pins.push_back(std::move(owned));
        pin = nullptr;
    }
    return pins;
}

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction) {
    std::vector<ComPtr<IPin>> pins = PinsOf(filter);
    // DirectionOf falls back to input, so a pin that does not tell its direction is listed with
    // the inputs.
    std::erase_if(pins, [&](const ComPtr<IPin>& p) { return DirectionOf(p.Get()) != direction; });
    return pins;
}

bool IsConnected(IPin* pin) {
    ComPtr<IPin> peer;
    return pin && pin->ConnectedTo(peer.Put()) == S_OK && peer;
}

PIN_DIRECTION DirectionOf(IPin* pin) {
    PIN_DIRECTION dir = PINDIR_INPUT;
    if (pin) pin->QueryDirection(&dir);
    return dir;
}

ComPtr<IBaseFilter> OwnerOf(IPin* pin) {
    ComPtr<IBaseFilter> owner;
    PIN_INFO info;
    // QueryPinInfo adds a reference to pFilter, and it passes to owner here.
    if (pin && SUCCEEDED(pin->QueryPinInfo(&info))) owner.Attach(info.pFilter);
    return owner;
}

std::u16string NameOf(IPin* pin) {
    PIN_INFO info;
    if (!pin || FAILED(pin->QueryPinInfo(&info))) return {};
    // The reference that came with the info has to be given back even though only the name is
    // wanted.
    if (info.pFilter) info.pFilter->Release();
    const WCHAR* name = info.achName;
    // Ends at the first null or at the end of the array, so a name that fills it is not read past.
    return std::u16string(name, std::find(name, name + MAX_PIN_NAME, u'\0'));
}

std::u16string NameOf(IBaseFilter* filter) {
    FILTER_INFO info;
    if (!filter || FAILED(filter->QueryFilterInfo(&info))) return {};
    if (info.pGraph) info.pGraph->Release();
    const WCHAR* name = info.achName;
    return std::u16string(name, std::find(name, name + MAX_FILTER_NAME, u'\0'));
}

namespace {

// One entry per connected output, so a filter reached through two pins appears twice.
std::vector<ComPtr<IBaseFilter>> DownstreamOf(IBaseFilter* filter) {
    std::vector<ComPtr<IBaseFilter>> result;
    for (auto& out : PinsOf(filter, PINDIR_OUTPUT)) {
        ComPtr<IPin> peer;
        if (out->ConnectedTo(peer.Put()) == S_OK && peer)
            if (auto owner = OwnerOf(peer.Get())) result.push_back(owner);
    }
    return result;
}

}  // namespace

// A depth-first walk that tests the start as well, so a filter counts as upstream of itself. The
// seen list keeps branches that meet again from being walked twice and ends the walk on a loop.
bool IsUpstreamOf(IBaseFilter* upstream, IBaseFilter* downstream) {
    std::vector<ComPtr<IBaseFilter>> todo{ComPtr<IBaseFilter>(upstream)};
    std::vector<IBaseFilter*> seen;
    while (!todo.empty()) {
        ComPtr<IBaseFilter> f = todo.back();
        todo.pop_back();
        if (f.Get() == downstream) return true;
        if (std::find(seen.begin(), seen.end(), f.Get()) != seen.end()) continue;
        seen.push_back(f.Get());
        for (auto& next : DownstreamOf(f.Get())) todo.push_back(next);
    }
    return false;
}

bool IsRenderer(IBaseFilter* filter) {
    // Goes by the pins a filter has, connected or not; a filter without pins is no renderer.
    return !PinsOf(filter, PINDIR_INPUT).empty() && PinsOf(filter, PINDIR_OUTPUT).empty();
}

// Given source, decoder and renderer in that order, the first round takes the renderer, the next
// the decoder, the last the source. Only filters still in the list hold others back.
std::vector<ComPtr<IBaseFilter>> DownstreamFirst(const std::vector<ComPtr<IBaseFilter>>& filters) {
    std::vector<ComPtr<IBaseFilter>> left = filters, ordered;
    while (!left.empty()) {
        // Take the first filter none of whose downstream filters is still waiting.
        auto ready = std::find_if(left.begin(), left.end(), [&](const ComPtr<IBaseFilter>& f) {
            for (auto& d : DownstreamOf(f.Get()))
                for (auto& l : left)
                    if (l.Get() == d.Get() && l.Get() != f.Get()) return false;
            return true;
        });
        if (ready == left.end()) ready = left.begin();  // a cycle cannot be built; keep going regardless
        // Copied out before the erase, which invalidates the iterator.
        ordered.push_back(*ready);
        left.erase(ready);
    }
    return ordered;
}

StreamKind StreamKindOf(IPin* pin) {
    AM_MEDIA_TYPE mt{};
    GUID major = GUID_NULL;
    // The type of the connection decides; a pin without one is judged by the first type it offers.
    if (pin && SUCCEEDED(pin->ConnectionMediaType(&mt))) {
        major = mt.majortype;
        FreeMediaType(mt);
    }
    if (major == GUID_NULL && pin) {
        ComPtr<IEnumMediaTypes> types;
        AM_MEDIA_TYPE* first = nullptr;
        if (SUCCEEDED(pin->EnumMediaTypes(types.Put())) && types && types->Next(1, &first, nullptr) == S_OK && first) {
            major = first->majortype;
            // Next allocated the structure itself, so it is deleted whole, while mt above is a
            // local whose contents alone are freed.
            DeleteMediaType(first);
        }
    }
    if (major == MEDIATYPE_Video) return StreamKind::Video;
    if (major == MEDIATYPE_Audio) return StreamKind::Audio;
    if (major == MEDIATYPE_Subtitle) return StreamKind::Subtitle;
    return StreamKind::Other;
}

}  // namespace vantaro
