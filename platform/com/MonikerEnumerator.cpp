/*
 * Hands out a stored list of monikers from a cursor, position_, which Next and Skip advance and
 * Reset rewinds; it stays between 0 and the list's size. Clone makes a separate enumerator that
 * starts at the same position.
 */
#include "MonikerEnumerator.h"

#include <algorithm>

namespace vantaro {

MonikerEnumerator::MonikerEnumerator(std::vector<ComPtr<IMoniker>> monikers, std::size_t position)
    : monikers_(std::move(monikers)), position_(std::min(position, monikers_.size())) {}

HRESULT MonikerEnumerator::Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) {
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt && celt) return E_POINTER;
    // Without a count the caller could not tell how many of several slots were filled.
    if (celt > 1 && !pceltFetched) return E_INVALIDARG;
    ULONG fetched = 0;
    while (fetched < celt && position_ < monikers_.size()) monikers_[position_++].CopyTo(&rgelt[fetched++]);
    if (pceltFetched) *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT MonikerEnumerator::Skip(ULONG celt) {
    std::size_t left = monikers_.size() - position_;
    // With 3 left, Skip(5) moves to the end and gives S_FALSE.
    position_ += std::min<std::size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
}

HRESULT MonikerEnumerator::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT MonikerEnumerator::Clone(IEnumMoniker** ppenum) {
    if (!ppenum) return E_POINTER;
    *ppenum = MakeCom<MonikerEnumerator>(monikers_, position_).Detach();
    return S_OK;
}

}  // namespace vantaro
