/*
 * Walks a fixed list of filters with a position that stays between 0 and the list's size. Clones
 * copy both list and position, then move independently.
 */
#include "platform/dshow/graph/EnumFilters.h"

namespace vantaro {

EnumFilters::EnumFilters(std::vector<ComPtr<IBaseFilter>> filters, std::size_t position)
    : filters_(std::move(filters)), position_(position) {}

HRESULT EnumFilters::Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) {
    if (!ppFilter) return E_POINTER;
    // The count may be left out only when at most one filter is asked for, as S_OK or S_FALSE then
    // tells it.
    if (cFilters > 1 && !pcFetched) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < cFilters && position_ < filters_.size()) filters_[position_++].CopyTo(&ppFilter[fetched++]);
    if (pcFetched) *pcFetched = fetched;
    return fetched == cFilters ? S_OK : S_FALSE;
}

HRESULT EnumFilters::Skip(ULONG cFilters) {
    std::size_t left = filters_.size() - position_;
    // Compared with what is left rather than by adding first: with 2 left, Skip(3) stops at the
    // end and returns S_FALSE.
    if (cFilters > left) {
        position_ = filters_.size();
        return S_FALSE;
    }
    position_ += cFilters;
    return S_OK;
}

HRESULT EnumFilters::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT EnumFilters::Clone(IEnumFilters** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = MakeCom<EnumFilters>(filters_, position_).Detach();
    return S_OK;
}

}  // namespace vantaro
