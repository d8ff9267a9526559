/*
 * Walks a fixed list of counted pin references, so pins the filter adds later do not appear. Next,
 * Skip and Reset move one position that stays within the list.
 */
#include "platform/dshow/base/EnumPins.h"

namespace vantaro {

EnumPins::EnumPins(std::vector<ComPtr<IPin>> pins, std::size_t position)
    : pins_(std::move(pins)), position_(position) {}

HRESULT EnumPins::Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) {
    if (!ppPins) return E_POINTER;
    // Without pcFetched a caller asking for several pins could not tell how many it got.
    if (cPins > 1 && !pcFetched) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < cPins && position_ < pins_.size()) {
        pins_[position_++].CopyTo(&ppPins[fetched++]);
    }
    if (pcFetched) *pcFetched = fetched;
    return fetched == cPins ? S_OK : S_FALSE;
}

HRESULT EnumPins::Skip(ULONG cPins) {
    std::size_t left = pins_.size() - position_;
    if (cPins > left) {
        position_ = pins_.size();
        return S_FALSE;
    }
    position_ += cPins;
    return S_OK;
}

HRESULT EnumPins::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT EnumPins::Clone(IEnumPins** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = MakeCom<EnumPins>(pins_, position_).Detach();
    return S_OK;
}

}  // namespace vantaro
