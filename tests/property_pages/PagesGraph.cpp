/*
 * Builds a playing-ready filter graph from a fixture file and looks things up in it. The
 * constructor records the outcome in `rendered` rather than throwing, so a test checks that first.
 * Find then walks the graph for a class id, and PagesOf asks the filter found for its page ids.
 */
#include "PagesGraph.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/PropertyPages.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <vector>

namespace vantaro::test {

PagesGraph::PagesGraph(const std::string& fixture) {
    RegisterMediaClasses();
    if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) return;
    std::string path = std::string(VANTARO_FIXTURE_DIR) + "/" + fixture;
    // Widens byte by byte, which is right only for ASCII paths.
    rendered = graph->RenderFile(std::u16string(path.begin(), path.end()).c_str(), nullptr);
}

PagesGraph::~PagesGraph() {
    ComPtr<IMediaControl> control;
    if (graph && SUCCEEDED(QueryInterfaceAs(graph.Get(), control.Put()))) control->Stop();
}

ComPtr<IBaseFilter> PagesGraph::Find(REFCLSID clsid) const {
    ComPtr<IEnumFilters> each;
    if (!graph || FAILED(graph->EnumFilters(each.Put()))) return nullptr;
    ComPtr<IBaseFilter> filter;
    while (each->Next(1, filter.Put(), nullptr) == S_OK) {
        CLSID id{};
        if (SUCCEEDED(filter->GetClassID(&id)) && id == clsid) return filter;
    }
    return nullptr;
}

std::vector<CLSID> PagesOf(IUnknown* filter) {
    ComPtr<ISpecifyPropertyPages> specify;
    CAUUID pages;
    if (FAILED(QueryInterfaceAs(filter, specify.Put())) || FAILED(specify->GetPages(&pages))) return {};
    std::vector<CLSID> ids(pages.pElems, pages.pElems + pages.cElems);
    // GetPages allocates the array for its caller, so it is freed once copied.
    CoTaskMemFree(pages.pElems);
    return ids;
}

}  // namespace vantaro::test
