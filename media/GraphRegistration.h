// Entering a graph in the running object table so that an outside inspection
// tool can find it, under the item name "FilterGraph <pointer> pid <process>",
// and ask for it to be saved or for a filter's pages (GraphRemoteCommands.h).
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>

namespace vantaro {

// The item name for a graph: "FilterGraph %p pid %x", the pointer in upper-case
// hexadecimal of at least 8 digits (all digits of a wider pointer are kept so
// that two graphs never share a name) and the process id in upper-case
// hexadecimal without leading zeros.
std::u16string GraphRotName(const void* graph, unsigned long processId);

// Registers Graph under "!" + GraphRotName(Graph, this process) and returns the
// registration cookie in ID. E_POINTER for a null graph; otherwise the failure
// of the table or moniker, or the result of the registration.
HRESULT AddGraphToRot(IFilterGraph* Graph, DWORD& ID);

// Revokes the registration ID; the table's result.
HRESULT RemoveGraphFromRot(DWORD ID);

}  // namespace vantaro
