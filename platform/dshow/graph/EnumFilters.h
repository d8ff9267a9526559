// Enumerates a snapshot of a graph's filters, taken when the enumerator is made,
// in the order the filters were added.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/com/ComObject.h"

#include <vector>

namespace vantaro {

class EnumFilters : public ComObject<IEnumFilters> {
public:
    explicit EnumFilters(std::vector<ComPtr<IBaseFilter>> filters, std::size_t position = 0);

    // S_OK when cFilters were returned, S_FALSE when fewer (the rest of the list).
    HRESULT Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) override;
    HRESULT Skip(ULONG cFilters) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFilters** ppEnum) override;

private:
    std::vector<ComPtr<IBaseFilter>> filters_;
    std::size_t position_;
};

}  // namespace vantaro
