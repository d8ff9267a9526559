// Enumerates a snapshot of a filter's pins, taken when the enumerator is made.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/com/ComObject.h"

#include <vector>

namespace vantaro {

class EnumPins : public ComObject<IEnumPins> {
public:
    explicit EnumPins(std::vector<ComPtr<IPin>> pins, std::size_t position = 0);

    // S_OK when cPins were returned, S_FALSE when fewer (the rest of the list).
    HRESULT Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) override;
    HRESULT Skip(ULONG cPins) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumPins** ppEnum) override;

private:
    std::vector<ComPtr<IPin>> pins_;
    std::size_t position_;
};

}  // namespace vantaro
