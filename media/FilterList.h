// TFilterList: an ordered snapshot of a graph's filters, in the order the graph
// enumerates them. Later changes of the graph are not seen until Update or Assign.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro {

// A filter's name and the graph it is in (null when in none), holding its reference.
struct TFilterInfo {
    std::u16string Name;
    ComPtr<IFilterGraph> Graph;
};

class TFilterList {
public:
    // Enumerates graph when one is given.
    explicit TFilterList(IFilterGraph* graph = nullptr);

    int Count() const { return static_cast<int>(FItems.size()); }
    // The filter at index i (no reference added); throws std::out_of_range.
    IBaseFilter* Item(int i) const;
    IBaseFilter* operator[](int i) const { return Item(i); }

    // Index of the new entry.
    int Add(IBaseFilter* filter);
    // Index clamped to 0..Count.
    void Insert(int index, IBaseFilter* filter);
    // Removes the first entry with the same interface pointer; returns its old
    // index, or -1 when absent (nothing changes).
    int Remove(IBaseFilter* filter);
    int IndexOf(IBaseFilter* filter) const;
    // nullptr for an empty list.
    IBaseFilter* First() const;
    IBaseFilter* Last() const;
    void Clear() { FItems.clear(); }

    // The name of filter i and its graph; empty when the filter does not say.
    // throws std::out_of_range.
    TFilterInfo FilterInfo(int i) const;

    // Empties the list, keeps the new graph and enumerates it.
    void Assign(IFilterGraph* graph);
    // Enumerates the graph again and appends what it yields.
    void Update();

    IFilterGraph* Graph() const { return FGraph.Get(); }

private:
    ComPtr<IFilterGraph> FGraph;
    std::vector<ComPtr<IBaseFilter>> FItems;
};

}  // namespace vantaro
