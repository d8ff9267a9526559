/*
 * Turns a graph into lines of text by asking its interfaces and those of its filters and pins.
 * DescribeGraph joins the state and position lines, then adds FilterLines for each filter, which
 * in turn calls PinLines for each of its pins. A question that fails does not stop the rest: its
 * part is shown as unknown or left out. No state is kept between calls.
 */
#include "platform/dshow/graph/GraphDescription.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Utf16.h"

#include <cinttypes>
#include <cstdio>

namespace vantaro {

namespace {

std::string Quoted(const std::u16string& text) {
    auto utf8 = Utf16ToUtf8(text);
    std::string quoted(1, '"');
    // A name that cannot be converted to UTF-8 shows as "?", so the line keeps its shape.
    quoted += utf8 ? *utf8 : std::string("?");
    quoted += '"';
    return quoted;
}

std::string StateLine(IFilterGraph* graph) {
    ComPtr<IMediaControl> control;
    OAFilterState state = State_Stopped;
    // A zero timeout: the state is reported as it is, never waited for.
    HRESULT hr = QueryInterfaceAs(graph, control.Put());
    if (SUCCEEDED(hr)) hr = control->GetState(0, &state);
    // The two codes tested below are success codes, so a graph still on its way to a state passes
    // this check and its state is named.
    if (FAILED(hr)) return "State: unknown\n";
    const char* name = state == State_Running ? "running" : state == State_Paused ? "paused" : "stopped";
    std::string line = std::string("State: ") + name;
    if (hr == VFW_S_STATE_INTERMEDIATE) line += " (still changing)";
    if (hr == VFW_S_CANT_CUE) line += " (cannot cue)";
    return line + "\n";
}

std::string PositionLines(IFilterGraph* graph) {
    ComPtr<IMediaSeeking> seeking;
    LONGLONG position = 0, duration = 0;
    bool havePosition = false, haveDuration = false;
    if (SUCCEEDED(QueryInterfaceAs(graph, seeking.Put())) && seeking) {
        havePosition = SUCCEEDED(seeking->GetCurrentPosition(&position));
        haveDuration = SUCCEEDED(seeking->GetDuration(&duration));
    }
    return "Position: " + (havePosition ? DescribeMediaTime(position) : std::string("unknown")) + "\n" +
           "Duration: " + (haveDuration ? DescribeMediaTime(duration) : std::string("unknown")) + "\n";
}

std::string PinLines(IPin* pin) {
    std::string line = "    " + std::string(DirectionOf(pin) == PINDIR_OUTPUT ? "output " : "input ") + Quoted(NameOf(pin));
    ComPtr<IPin> peer;
    if (pin->ConnectedTo(peer.Put()) != S_OK || !peer) return line + ": not connected\n";
    ComPtr<IBaseFilter> peerOwner = OwnerOf(peer.Get());
    line += DirectionOf(pin) == PINDIR_OUTPUT ? " -> " : " <- ";
    line += Quoted(peerOwner ? NameOf(peerOwner.Get()) : std::u16string()) + " pin " + Quoted(NameOf(peer.Get())) + "\n";
    AM_MEDIA_TYPE mt{};
    // The connection may have gone since ConnectedTo answered; then only the type line is missing.
    // On success the format block belongs to the caller, so FreeMediaType has to follow.
    if (SUCCEEDED(pin->ConnectionMediaType(&mt))) {
        line += "      type " + DescribeMediaType(mt) + "\n";
        FreeMediaType(mt);
    }
    return line;
}

std::string FilterLines(IBaseFilter* filter) {
    CLSID clsid{};
    std::string line = "  " + Quoted(NameOf(filter));
    if (SUCCEEDED(filter->GetClassID(&clsid))) {
        line += " class " + GuidToString(clsid);
        if (auto registered = ClassRegistry::Instance().Find(clsid); registered && !registered->friendlyName.empty())
            line += " (" + Quoted(registered->friendlyName) + ")";
    }
    line += "\n";
    for (auto& pin : PinsOf(filter)) line += PinLines(pin.Get());
    return line;
}

}  // namespace

std::string DescribeMediaTime(LONGLONG time) {
    const char* sign = time < 0 ? "-" : "";
    // Negated as unsigned, because the lowest LONGLONG has no positive counterpart and negating it
    // as signed would overflow.
    unsigned long long t = time < 0 ? 0ull - static_cast<unsigned long long>(time) : static_cast<unsigned long long>(time);
    // 10000 units make a millisecond. A time of -36615000000 gives ms = 3661500 and prints as
    // -1:01:01.500; hours are not wrapped at 24, and what is below a millisecond is cut off.
    unsigned long long ms = t / 10000;
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu.%03llu", sign, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

std::string DescribeGraph(IFilterGraph* graph) {
    if (!graph) return "";
    std::string text = StateLine(graph) + PositionLines(graph);
    std::vector<ComPtr<IBaseFilter>> filters;
    ComPtr<IEnumFilters> each;
    // The filters are gathered before one is described, and the references in the vector keep them
    // alive if the graph drops one meanwhile. An answer other than S_OK ends the walk.
    if (SUCCEEDED(graph->EnumFilters(each.Put())) && each) {
        ComPtr<IBaseFilter> filter;
        while (each->Next(1, filter.Put(), nullptr) == S_OK) filters.push_back(filter);
    }
    text += "Filters: " + std::to_string(filters.size()) + "\n";
    for (auto& filter : filters) text += FilterLines(filter.Get());
    return text;
}

}  // namespace vantaro
