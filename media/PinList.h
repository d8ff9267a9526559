// TPinList: the pins of one filter, in the order the filter enumerates them.
// The list holds a reference to the filter until it is destroyed or reassigned.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro {

// A pin's owning filter (holding its reference), direction and name.
struct TPinInfo {
    ComPtr<IBaseFilter> Filter;
    PIN_DIRECTION Direction = PINDIR_INPUT;
    std::u16string Name;
};

class TPinList {
public:
    // Enumerates filter when one is given.
    explicit TPinList(IBaseFilter* filter = nullptr);

    int Count() const { return static_cast<int>(FItems.size()); }
    // The pin at index i (no reference added); throws std::out_of_range.
    IPin* Item(int i) const;
    IPin* operator[](int i) const { return Item(i); }
    // Whether pin i is connected to another pin.
    bool Connected(int i) const;
    // Owner, direction and name of pin i; empty when the pin does not say.
    // throws std::out_of_range.
    TPinInfo PinInfo(int i) const;

    int Add(IPin* pin);
    void Insert(int index, IPin* pin);
    // Removes the first entry with the same interface pointer; its old index or -1.
    int Remove(IPin* pin);
    int IndexOf(IPin* pin) const;
    IPin* First() const;
    IPin* Last() const;
    void Clear() { FItems.clear(); }

    // Keeps the new filter, empties the list and enumerates it.
    void Assign(IBaseFilter* filter);
    // Empties the list and enumerates the filter again.
    void Update();

    IBaseFilter* Filter() const { return FFilter.Get(); }

private:
    ComPtr<IBaseFilter> FFilter;
    std::vector<ComPtr<IPin>> FItems;
};

}  // namespace vantaro
