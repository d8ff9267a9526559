/*
 * Holds a counted reference to each listed filter, so an entry stays usable after the graph drops
 * it. The constructor goes through Assign, which empties the list, keeps the graph and lets Update
 * append what the graph enumerates. Lookup and removal compare raw interface pointers.
 */
#include "FilterList.h"

#include <algorithm>
#include <stdexcept>

namespace vantaro {

TFilterList::TFilterList(IFilterGraph* graph) { Assign(graph); }

IBaseFilter* TFilterList::Item(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("filter list index out of range");
    return FItems[static_cast<std::size_t>(i)].Get();
}

int TFilterList::Add(IBaseFilter* filter) {
    FItems.emplace_back(filter);
    return Count() - 1;
}

void TFilterList::Insert(int index, IBaseFilter* filter) {
    // In a list of three, index 9 becomes 3 and appends, and -2 becomes 0.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, ComPtr<IBaseFilter>(filter));
}

int TFilterList::Remove(IBaseFilter* filter) {
    int index = IndexOf(filter);
    if (index >= 0) FItems.erase(FItems.begin() + index);
    return index;
}

int TFilterList::IndexOf(IBaseFilter* filter) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)].Get() == filter) return i;
    return -1;
}

IBaseFilter* TFilterList::First() const { return FItems.empty() ? nullptr : FItems.front().Get(); }

IBaseFilter* TFilterList::Last() const { return FItems.empty() ? nullptr : FItems.back().Get(); }

TFilterInfo TFilterList::FilterInfo(int i) const {
    FILTER_INFO info;
    TFilterInfo result;
    if (FAILED(Item(i)->QueryFilterInfo(&info))) return result;
    // QueryFilterInfo returns the graph with a reference already added; Attach takes it over
    // without adding another.
    result.Graph.Attach(info.pGraph);
    // The search is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    const WCHAR* end = std::find(info.achName, info.achName + MAX_FILTER_NAME, u'\0');
    result.Name.assign(static_cast<const WCHAR*>(info.achName), end);
    return result;
}

void TFilterList::Assign(IFilterGraph* graph) {
    FItems.clear();
    FGraph = graph;
    Update();
}

void TFilterList::Update() {
    // Existing entries stay, so a repeated Update lists the same filters again.
    if (!FGraph) return;
    ComPtr<IEnumFilters> filters;
    if (FAILED(FGraph->EnumFilters(filters.Put())) || !filters) return;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        ComPtr<IBaseFilter> owned;
        // Next hands over a reference that this owner will release.
        owned.Attach(filter);
        FItems.push_back(std::move(owned));
        filter = nullptr;
    }
}

}  // namespace vantaro
