/*
 * Implements the part of IPin that does not depend on direction: the pin's identity, its
 * connection, and the types it takes. Type questions and notice of connection changes go to the
 * owning filter. The peer and media type are set and cleared together under connectionMutex_,
 * while ConnectPin and DisconnectPin are called without it.
 */
#include "platform/dshow/base/PinBase.h"

#include "platform/dshow/base/EnumMediaTypes.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/com/TaskMem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantaro {

PinBase::PinBase(FilterBase* filter, std::u16string name, PIN_DIRECTION direction)
    : filter_(filter), name_(std::move(name)), direction_(direction) {}

PinBase::~PinBase() { FreeMediaType(mediaType_); }

HRESULT PinBase::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IPin::Implements(riid)) {
        *ppv = static_cast<IPin*>(this);
    } else {
        *ppv = QueryOther(riid);
    }
    if (!*ppv) return E_NOINTERFACE;
    // QueryOther hands back its pointer without a reference, so one is added here for both
    // branches.
    AddRef();
    return S_OK;
}

ULONG PinBase::AddRef() { return filter_->AddRef(); }

// The count is the filter's, so the last release can destroy the filter and this pin with it.
ULONG PinBase::Release() { return filter_->Release(); }

bool PinBase::FilterStopped() const { return filter_->State() == State_Stopped; }

bool PinBase::IsConnected() const {
    std::lock_guard lock(connectionMutex_);
    return peer_ != nullptr;
}

HRESULT PinBase::SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt) {
    {
        std::lock_guard lock(connectionMutex_);
        HRESULT hr = CopyMediaType(&mediaType_, &mt);
        if (FAILED(hr)) return hr;
        peer_ = peer;
    }
    // Called after the connection is recorded and the lock released: IsConnected takes the same
    // non-recursive mutex, so a filter asking it from ConnectPin would otherwise deadlock.
    HRESULT hr = filter_->ConnectPin(this, peer);
    if (FAILED(hr)) {
        std::lock_guard lock(connectionMutex_);
        peer_ = nullptr;
        FreeMediaType(mediaType_);
        mediaType_ = AM_MEDIA_TYPE{};
    }
    return hr;
}

void PinBase::ClearConnection() {
    // Declared outside the locked block so that the peer's reference is dropped only after the
    // mutex is free.
    ComPtr<IPin> old;
    {
        std::lock_guard lock(connectionMutex_);
        old = std::move(peer_);
        FreeMediaType(mediaType_);
        mediaType_ = AM_MEDIA_TYPE{};
    }
}

HRESULT PinBase::Disconnect() {
    if (!FilterStopped()) return VFW_E_NOT_STOPPED;
    if (!IsConnected()) return S_FALSE;
    // The filter is told while the peer and type are still recorded, so it can look at them.
    filter_->DisconnectPin(this);
    ClearConnection();
    return S_OK;
}

HRESULT PinBase::ConnectedTo(IPin** pPin) {
    if (!pPin) return E_POINTER;
    std::lock_guard lock(connectionMutex_);
    *pPin = nullptr;
    if (!peer_) return VFW_E_NOT_CONNECTED;
    return peer_.CopyTo(pPin);
}

HRESULT PinBase::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    std::lock_guard lock(connectionMutex_);
    if (!peer_) {
        *pmt = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(pmt, &mediaType_);
}

HRESULT PinBase::QueryPinInfo(PIN_INFO* pInfo) {
    if (!pInfo) return E_POINTER;
    pInfo->pFilter = filter_;
    // The caller receives this reference and has to release pFilter.
    filter_->AddRef();
    pInfo->dir = direction_;
    std::memset(pInfo->achName, 0, sizeof(pInfo->achName));
    // One place is kept for the terminator, which the memset has already written; longer names are
    // cut.
    std::size_t n = std::min<std::size_t>(name_.size(), MAX_PIN_NAME - 1);
    std::memcpy(pInfo->achName, name_.data(), n * sizeof(WCHAR));
    return S_OK;
}

HRESULT PinBase::QueryDirection(PIN_DIRECTION* pPinDir) {
    if (!pPinDir) return E_POINTER;
    *pPinDir = direction_;
    return S_OK;
}

HRESULT PinBase::QueryId(LPWSTR* Id) {
    if (!Id) return E_POINTER;
    *Id = CoTaskMemDupString(name_);
    return *Id ? S_OK : E_OUTOFMEMORY;
}

HRESULT PinBase::QueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    return SUCCEEDED(filter_->CheckPinType(this, *pmt)) ? S_OK : S_FALSE;
}

HRESULT PinBase::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
    if (!ppEnum) return E_POINTER;
    constexpr int kMaxTypes = 64;
    std::vector<AM_MEDIA_TYPE> types;
    // The cap ends the loop even for a filter that answers S_OK to every index.
    for (int i = 0; i < kMaxTypes; ++i) {
        AM_MEDIA_TYPE mt{};
        if (filter_->GetPinType(this, i, &mt) != S_OK) break;
        // mt is not freed here: the entry shares its format-block pointer, and the list is moved
        // into the enumerator.
        types.push_back(mt);
    }
    *ppEnum = MakeCom<vantaro::EnumMediaTypes>(std::move(types)).Detach();
    return S_OK;
}

HRESULT PinBase::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

}  // namespace vantaro
