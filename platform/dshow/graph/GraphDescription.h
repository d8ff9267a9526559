// The text an outside tool (vantaro-graphs) shows for a running graph: its
// state, position and duration, and each filter with its name and class id,
// its pins (name, direction), what each pin is connected to and the media type
// of the connection (DescribeMediaType, MediaType.h).
//
// It is made on the running object table's serving thread while the graph's
// own thread goes on, so it asks only what may be asked from any thread: the
// filter list, names, pins and connections (under the filters' and pins' own
// locks), the state without waiting for it to settle, and the seeking
// position. It changes nothing.
#pragma once

#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>

namespace vantaro {

std::string DescribeGraph(IFilterGraph* graph);

// A media time (100-ns units) as H:MM:SS.mmm.
std::string DescribeMediaTime(LONGLONG time);

}  // namespace vantaro
