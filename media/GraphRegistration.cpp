#include "GraphRegistration.h"

#include "GraphRemoteCommands.h"

#include "platform/com/ItemMoniker.h"
#include "platform/com/RunningObjectTable.h"

#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace vantaro {

std::u16string GraphRotName(const void* graph, unsigned long processId) {
    // The longest text fits: 12 + 16 + 5 + 16 = 49 characters plus the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "FilterGraph %08" PRIXPTR " pid %lX", reinterpret_cast<std::uintptr_t>(graph),
                  processId);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

HRESULT AddGraphToRot(IFilterGraph* Graph, DWORD& ID) {
    if (!Graph) return E_POINTER;
    InstallGraphRemoteCommands();
    ComPtr<IFilterGraph> graph(Graph);
    ComPtr<IRunningObjectTable> table;
    HRESULT hr = GetRunningObjectTable(0, table.Put());
    if (FAILED(hr)) return hr;
    std::u16string name = GraphRotName(Graph, static_cast<unsigned long>(getpid()));
    ComPtr<IMoniker> moniker;
    hr = CreateItemMoniker(u"!", name.c_str(), moniker.Put());
    if (FAILED(hr)) return hr;
    return table->Register(0, graph.Get(), moniker.Get(), &ID);
}

HRESULT RemoveGraphFromRot(DWORD ID) {
    ComPtr<IRunningObjectTable> table;
    HRESULT hr = GetRunningObjectTable(0, table.Put());
    if (FAILED(hr)) return hr;
    return table->Revoke(ID);
}

}  // namespace vantaro
