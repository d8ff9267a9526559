// The graph's stream choice: passed to the file source, the filter that answers
// IAMStreamSelect; without one the graph has no streams to choose from.
#include "platform/dshow/graph/FilterGraphManager.h"

#include <string>

namespace vantaro {

// Asks the filters in graph order on each call and returns the first that answers, or null.
ComPtr<IAMStreamSelect> FilterGraphManager::StreamSelector() {
    for (auto& f : Filters()) {
        ComPtr<IAMStreamSelect> select;
        if (SUCCEEDED(QueryInterfaceAs(f.Get(), select.Put())) && select) return select;
    }
    return nullptr;
}

HRESULT FilterGraphManager::Count(DWORD* pcStreams) {
    if (!pcStreams) return E_POINTER;
    *pcStreams = 0;
    // Having no selector is not an error here: zero streams with S_OK. Info and Enable answer
    // E_INVALIDARG instead, since no index can then be valid.
    auto select = StreamSelector();
    return select ? select->Count(pcStreams) : S_OK;
}

HRESULT FilterGraphManager::Info(long lIndex, AM_MEDIA_TYPE** ppmt, DWORD* pdwFlags, LCID* plcid, DWORD* pdwGroup,
                                 WCHAR** ppszName, IUnknown** ppObject, IUnknown** ppUnk) {
    auto select = StreamSelector();
    if (!select) {
        // Cleared so that a caller who frees or releases the results after a failure does not
        // touch stale pointers.
        if (ppmt) *ppmt = nullptr;
        if (ppszName) *ppszName = nullptr;
        if (ppObject) *ppObject = nullptr;
        if (ppUnk) *ppUnk = nullptr;
        return E_INVALIDARG;
    }
    return select->Info(lIndex, ppmt, pdwFlags, plcid, pdwGroup, ppszName, ppObject, ppUnk);
}

HRESULT FilterGraphManager::Enable(long lIndex, DWORD dwFlags) {
    auto select = StreamSelector();
    HRESULT hr = select ? select->Enable(lIndex, dwFlags) : E_INVALIDARG;
    if (FAILED(hr)) {
        DWORD count = 0;
        // Logged beside the index to show an index out of range, such as 3 with 3 streams. The
        // count stays 0 without a selector.
        if (select) select->Count(&count);
        log_.Write("Stream choice " + std::to_string(lIndex) + " (flags " + std::to_string(dwFlags) + ") refused, " +
                   std::to_string(count) + " streams: " + HResultText(hr));
    }
    return hr;
}

}  // namespace vantaro
