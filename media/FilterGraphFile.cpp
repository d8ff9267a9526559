// TFilterGraph: saving the graph to a graph file and building one from it.
#include "FilterGraph.h"

#include "DirectShowError.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/graph/GraphFile.h"
#include "platform/dshow/interfaces/Errors.h"

namespace vantaro {

// False means there is no graph; a failed save goes to CheckDSError with the reason text.
bool TFilterGraph::SaveGraphFile(const std::u16string& FileName) {
    if (!FGraphManager) return false;
    auto path = Utf16ToUtf8(FileName);
    if (!path) CheckDSError(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "The graph file's name is not valid text");
    std::string reason;
    // The namespace qualifier picks the free function; the bare name would find this member
    // instead.
    CheckDSError(vantaro::SaveGraphFile(FGraphManager.Get(), *path, &reason), reason);
    return true;
}

bool TFilterGraph::LoadGraphFile(const std::u16string& FileName) {
    if (!FGraphManager) return false;
    auto path = Utf16ToUtf8(FileName);
    if (!path) CheckDSError(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "The graph file's name is not valid text");
    // Comes after the name's conversion, so a name that cannot be converted is reported while the
    // present graph is still intact. Filters of FOwnFilters stay in the graph that the file is
    // loaded into.
    ClearGraph();
    ControlEvents(ceFileRendering, 0);
    std::string reason;
    CheckDSError(vantaro::LoadGraphFile(FGraphManager.Get(), *path, &reason), reason);
    UpdateGraph();
    ControlEvents(ceFileRendered, 0);
    return true;
}

}  // namespace vantaro
