/*
 * Turns a live filter graph into plain strings that tests can compare before and after a change.
 * Filters and pins are enumerated through the list classes, and each name is read from the info
 * structure the object fills in. Failed queries become "?" so that a comparison shows them instead
 * of stopping.
 */
#include "GraphWiring.h"

#include "media/FilterList.h"
#include "media/PinList.h"
#include "platform/com/Utf16.h"

#include <algorithm>

namespace vantaro::test {
namespace {

std::string Narrow(const char16_t* text) { return Utf16ToUtf8(WideView(text)).value_or("?"); }

std::string FilterName(IBaseFilter* filter) {
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info))) return "?";
    // QueryFilterInfo hands out a counted reference to the graph, which must be released or the
    // graph would outlive the test.
    if (info.pGraph) info.pGraph->Release();
    return Narrow(info.achName);
}

std::string PinName(IPin* pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) return "?";
    std::string name = (info.pFilter ? FilterName(info.pFilter) : "?") + "." + Narrow(info.achName);
    // Released only after FilterName has used it; the pin query added this reference.
    if (info.pFilter) info.pFilter->Release();
    return name;
}

}  // namespace

std::vector<std::string> FilterNames(IFilterGraph* graph) {
    std::vector<std::string> names;
    TFilterList filters(graph);
    for (int i = 0; i < filters.Count(); ++i) names.push_back(FilterName(filters[i]));
    return names;
}

std::vector<std::string> Wiring(IFilterGraph* graph) {
    std::vector<std::string> lines;
    TFilterList filters(graph);
    for (int i = 0; i < filters.Count(); ++i) {
        TPinList pins(filters[i]);
        for (int p = 0; p < pins.Count(); ++p) {
            PIN_DIRECTION dir{};
            pins[p]->QueryDirection(&dir);
            ComPtr<IPin> peer;
            // Taking outputs only lists each connection once, although both of its pins are
            // visited.
            if (dir != PINDIR_OUTPUT || FAILED(pins[p]->ConnectedTo(peer.Put())) || !peer) continue;
            lines.push_back(PinName(pins[p]) + " -> " + PinName(peer.Get()));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

ComPtr<IBaseFilter> FilterNamed(IFilterGraph* graph, const char16_t* name) {
    ComPtr<IBaseFilter> filter;
    graph->FindFilterByName(name, filter.Put());
    return filter;
}

ComPtr<IPin> PinNamed(IBaseFilter* filter, const char16_t* name) {
    ComPtr<IPin> pin;
    // A null filter gives a null pin, so the result of FilterNamed can be passed on unchecked.
    if (filter) filter->FindPin(name, pin.Put());
    return pin;
}

std::u16string Fixture(const char* name) {
    return Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/" + name).value();
}

}  // namespace vantaro::test
