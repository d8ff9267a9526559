// Names the calling thread, so that the tools that list a process's threads (top -H,
// perf, a debugger, /proc/<pid>/task/*/comm) tell ours apart. The system keeps at
// most 15 bytes of a name; a longer one is cut there.
#pragma once

#include <string_view>

namespace vantaro {

void NameThisThread(std::string_view name);

}  // namespace vantaro
