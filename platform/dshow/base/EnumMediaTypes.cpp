/*
 * Hands out copies of a list of media types from a moving position. The enumerator owns the format
 * blocks of its list, so Next and Clone make deep copies and neither the caller nor a clone
 * depends on its lifetime.
 */
#include "platform/dshow/base/EnumMediaTypes.h"

namespace vantaro {

EnumMediaTypes::EnumMediaTypes(std::vector<AM_MEDIA_TYPE> types, std::size_t position)
    : types_(std::move(types)), position_(position) {}

EnumMediaTypes::~EnumMediaTypes() {
    for (auto& mt : types_) FreeMediaType(mt);
}

HRESULT EnumMediaTypes::Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) {
    if (!ppMediaTypes) return E_POINTER;
    if (cMediaTypes > 1 && !pcFetched) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < cMediaTypes && position_ < types_.size()) {
        AM_MEDIA_TYPE* copy = CreateMediaType(&types_[position_]);
        // The position moves only after a successful copy, so the next call tries this type again.
        if (!copy) break;
        ppMediaTypes[fetched++] = copy;
        ++position_;
    }
    if (pcFetched) *pcFetched = fetched;
    // Types still left after a short count mean that a copy failed, not that the list ended.
    if (fetched < cMediaTypes && position_ < types_.size()) return E_OUTOFMEMORY;
    return fetched == cMediaTypes ? S_OK : S_FALSE;
}

HRESULT EnumMediaTypes::Skip(ULONG cMediaTypes) {
    std::size_t left = types_.size() - position_;
    // Compared with what is left rather than added first, so a huge count cannot overflow. At
    // position 3 of 5, skipping 2 gives S_OK, skipping 4 stops at 5 with S_FALSE.
    if (cMediaTypes > left) {
        position_ = types_.size();
        return S_FALSE;
    }
    position_ += cMediaTypes;
    return S_OK;
}

HRESULT EnumMediaTypes::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT EnumMediaTypes::Clone(IEnumMediaTypes** ppEnum) {
    if (!ppEnum) return E_POINTER;
    std::vector<AM_MEDIA_TYPE> copies(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (FAILED(CopyMediaType(&copies[i], &types_[i]))) {
            // Entries not yet reached are still zeroed, so the whole vector can be freed.
            for (auto& mt : copies) FreeMediaType(mt);
            return E_OUTOFMEMORY;
        }
    }
    *ppEnum = MakeCom<EnumMediaTypes>(std::move(copies), position_).Detach();
    return S_OK;
}

}  // namespace vantaro
