// TFilterGraph: the attached components - attaching and detaching, adding and
// removing their filters, and the broadcasts to the listeners.
//
// Walks go by the number of entries a list had when they started, and stop early
// should the list shrink under them.
#include "FilterGraph.h"

#include "platform/com/Utf16.h"

#include <algorithm>

namespace vantaro {

namespace {

template <class T>
void RemoveFirst(std::unique_ptr<std::vector<T*>>& list, T* item) {
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), item);
    if (it != list->end()) list->erase(it);
}

template <class T>
bool InRange(const std::unique_ptr<std::vector<T*>>& list, std::size_t i, std::size_t count) {
    return list && i < count && i < list->size();
}

}  // namespace

void TFilterGraph::InsertFilter(IFilter* AFilter) {
    if (!FOwnFilters) FOwnFilters = std::make_unique<std::vector<IFilter*>>();
    FOwnFilters->push_back(AFilter);
    if (FActive) AddComponentFilter(AFilter);
}

void TFilterGraph::RemoveFilter(IFilter* AFilter) {
    RemoveFirst(FOwnFilters, AFilter);
    if (FActive) RemoveComponentFilter(AFilter);
    if (FOwnFilters && FOwnFilters->empty()) FOwnFilters.reset();
}

void TFilterGraph::InsertEventNotifier(IEvent* AEvent) {
    if (!FEventNotifiers) FEventNotifiers = std::make_unique<std::vector<IEvent*>>();
    FEventNotifiers->push_back(AEvent);
}

void TFilterGraph::RemoveEventNotifier(IEvent* AEvent) {
    if (!FEventNotifiers) return;
    RemoveFirst(FEventNotifiers, AEvent);
    if (FEventNotifiers->empty()) FEventNotifiers.reset();
}

// The platform may refuse the filter or alter a duplicate name; the component is
// told foAdded regardless.
void TFilterGraph::AddComponentFilter(IFilter* AFilter) {
    AFilter->NotifyFilter(foAdding, 0);
    std::u16string name = Utf8ToUtf16(AFilter->GetName()).value_or(u"");
    ComPtr<IBaseFilter> filter = AFilter->GetFilter();
    if (FGraphManager) FGraphManager->AddFilter(filter.Get(), name.c_str());
    AFilter->NotifyFilter(foAdded, 0);
}

void TFilterGraph::RemoveComponentFilter(IFilter* AFilter) {
    AFilter->NotifyFilter(foRemoving, 0);
    ComPtr<IBaseFilter> filter = AFilter->GetFilter();
    if (FGraphManager) FGraphManager->RemoveFilter(filter.Get());
    AFilter->NotifyFilter(foRemoved, 0);
}

void TFilterGraph::AddOwnFilters() {
    if (!FActive || !FOwnFilters) return;
    std::size_t count = FOwnFilters->size();
    for (std::size_t i = 0; InRange(FOwnFilters, i, count); ++i) AddComponentFilter((*FOwnFilters)[i]);
}

void TFilterGraph::ClearOwnFilters() {
    if (!FActive || !FOwnFilters) return;
    std::size_t count = FOwnFilters->size();
    for (std::size_t i = 0; InRange(FOwnFilters, i, count); ++i) RemoveComponentFilter((*FOwnFilters)[i]);
}

void TFilterGraph::GraphEvents(LONG Event, LONG_PTR Param1, LONG_PTR Param2) {
    if (!FEventNotifiers) return;
    std::size_t count = FEventNotifiers->size();
    for (std::size_t i = 0; InRange(FEventNotifiers, i, count); ++i)
        (*FEventNotifiers)[i]->GraphEvent(Event, Param1, Param2);
}

void TFilterGraph::ControlEvents(TControlEvent Event, LONG Param) {
    if (!FEventNotifiers) return;
    std::size_t count = FEventNotifiers->size();
    for (std::size_t i = 0; InRange(FEventNotifiers, i, count); ++i)
        (*FEventNotifiers)[i]->ControlEvent(Event, Param);
}

}  // namespace vantaro
