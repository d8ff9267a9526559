// Questions about filters and pins that building and running a graph ask:
// a filter's pins by direction, the filters around a filter, the order in which
// state changes reach the filters, and what kind of stream a pin carries.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro {

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter);
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction);

bool IsConnected(IPin* pin);
PIN_DIRECTION DirectionOf(IPin* pin);
// The filter that owns pin (with a reference), or null.
ComPtr<IBaseFilter> OwnerOf(IPin* pin);
// The pin's name, or "" when it does not say.
std::u16string NameOf(IPin* pin);
// The filter's name in its graph, or "" when it does not say.
std::u16string NameOf(IBaseFilter* filter);

// Whether upstream feeds, directly or through other filters, into downstream
// (a filter counts as upstream of itself).
bool IsUpstreamOf(IBaseFilter* upstream, IBaseFilter* downstream);

// A filter that takes a stream and passes nothing on: inputs, no outputs.
bool IsRenderer(IBaseFilter* filter);

// The filters ordered so that every filter comes before those feeding it
// (renderers first, sources last); among unrelated filters the given order stays.
std::vector<ComPtr<IBaseFilter>> DownstreamFirst(const std::vector<ComPtr<IBaseFilter>>& filters);

enum class StreamKind { Video, Audio, Subtitle, Other };
// What the pin carries: its connection type, else the first type it offers.
StreamKind StreamKindOf(IPin* pin);

}  // namespace vantaro
