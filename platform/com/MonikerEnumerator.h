// Enumerates a fixed list of monikers, taken when the enumerator is made.
#pragma once

#include "ComObject.h"
#include "Moniker.h"

#include <vector>

namespace vantaro {

class MonikerEnumerator : public ComObject<IEnumMoniker> {
public:
    explicit MonikerEnumerator(std::vector<ComPtr<IMoniker>> monikers, std::size_t position = 0);

    HRESULT Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMoniker** ppenum) override;

private:
    std::vector<ComPtr<IMoniker>> monikers_;
    std::size_t position_;
};

}  // namespace vantaro
