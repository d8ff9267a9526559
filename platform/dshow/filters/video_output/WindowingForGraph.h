// The windowing a graph uses (GraphWindowing.h), given by the video output part,
// the only part of the engine that includes the windowing layer: notices go out
// as posted window messages, and opening a file waits responsively
// (platform/win/loop/ResponsiveWait.h).
#pragma once

#include "platform/dshow/graph/GraphWindowing.h"

namespace vantaro {

GraphWindowing WindowingForGraph();

}  // namespace vantaro
