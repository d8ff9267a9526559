/*
 * Holds a filter's pins as counted references, filled by enumeration and then open to editing.
 * Assign stores the filter and runs Update, which rebuilds the list from it. Add, Insert and
 * Remove change the list alone, not the filter, and their effect is lost at the next Update.
 * Connected and PinInfo reach their pin through Item, which makes the range check for them.
 */
#include "PinList.h"

#include <algorithm>
#include <stdexcept>

namespace vantaro {

TPinList::TPinList(IBaseFilter* filter) { Assign(filter); }

IPin* TPinList::Item(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("pin list index out of range");
    return FItems[static_cast<std::size_t>(i)].Get();
}

bool TPinList::Connected(int i) const {
    ComPtr<IPin> peer;
    return Item(i)->ConnectedTo(peer.Put()) == S_OK && peer;
}

TPinInfo TPinList::PinInfo(int i) const {
    PIN_INFO info;
    TPinInfo result;
    if (FAILED(Item(i)->QueryPinInfo(&info))) return result;
    // QueryPinInfo returns pFilter with a reference already added, so Attach takes it over instead
    // of adding a second one.
    result.Filter.Attach(info.pFilter);
    result.Direction = info.dir;
    // The search is bounded, so a name that fills the array without a terminator is not read past
    // its end.
    const WCHAR* end = std::find(info.achName, info.achName + MAX_PIN_NAME, u'\0');
    result.Name.assign(static_cast<const WCHAR*>(info.achName), end);
    return result;
}

int TPinList::Add(IPin* pin) {
    FItems.emplace_back(pin);
    return Count() - 1;
}

void TPinList::Insert(int index, IPin* pin) {
    // In a list of 3, index -1 inserts at the front and 9 appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, ComPtr<IPin>(pin));
}

int TPinList::Remove(IPin* pin) {
    int index = IndexOf(pin);
    if (index >= 0) FItems.erase(FItems.begin() + index);
    return index;
}

int TPinList::IndexOf(IPin* pin) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)].Get() == pin) return i;
    return -1;
}

IPin* TPinList::First() const { return FItems.empty() ? nullptr : FItems.front().Get(); }

IPin* TPinList::Last() const { return FItems.empty() ? nullptr : FItems.back().Get(); }

void TPinList::Assign(IBaseFilter* filter) {
    FFilter = filter;
    Update();
}

void TPinList::Update() {
    FItems.clear();
    if (!FFilter) return;
    ComPtr<IEnumPins> pins;
    if (FAILED(FFilter->EnumPins(pins.Put())) || !pins) return;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> owned;
        owned.Attach(pin);
        FItems.push_back(std::move(owned));
        pin = nullptr;
    }
}

}  // namespace vantaro
