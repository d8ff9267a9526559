// Reading a graph's shape for comparisons: its filters by name and every
// connection as "Filter.Pin -> Filter.Pin".
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro::test {

// The names of the graph's filters, in the graph's order.
std::vector<std::string> FilterNames(IFilterGraph* graph);
// Every connection, from the output pin's side, sorted.
std::vector<std::string> Wiring(IFilterGraph* graph);
// The filter of that name; none when absent.
ComPtr<IBaseFilter> FilterNamed(IFilterGraph* graph, const char16_t* name);
// The pin of that name on the filter; none when absent.
ComPtr<IPin> PinNamed(IBaseFilter* filter, const char16_t* name);
// The path of a generated media fixture.
std::u16string Fixture(const char* name);

}  // namespace vantaro::test
