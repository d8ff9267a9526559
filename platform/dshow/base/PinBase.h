// What input and output pins share: identity, direction, the connection and its
// media type, and the questions about them. A pin lives inside its filter; its
// references are the filter's (AddRef/Release count on the filter).
//
// Media-type questions go to the owning filter (FilterBase::CheckPinType,
// GetPinType), so a filter keeps all its types in one place. The connection can
// change only while the filter is stopped; while it streams, MediaType() and
// Peer() are stable and may be read from any thread.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/base/MediaType.h"

#include <mutex>
#include <string>

namespace vantaro {

class FilterBase;

class PinBase : public IPin {
public:
    PinBase(FilterBase* filter, std::u16string name, PIN_DIRECTION direction);
    PinBase(const PinBase&) = delete;
    PinBase& operator=(const PinBase&) = delete;
    ~PinBase() override;

    // IUnknown: references count on the filter.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPin (Connect, ReceiveConnection and the streaming calls are per direction)
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pPin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
    HRESULT QueryPinInfo(PIN_INFO* pInfo) override;
    HRESULT QueryDirection(PIN_DIRECTION* pPinDir) override;
    HRESULT QueryId(LPWSTR* Id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT QueryInternalConnections(IPin** apPin, ULONG* nPin) override;

    const std::u16string& Name() const { return name_; }
    PIN_DIRECTION Direction() const { return direction_; }
    FilterBase* Filter() const { return filter_; }
    bool IsConnected() const;
    // The agreed type; empty (GUID_NULL major type) when unconnected.
    const AM_MEDIA_TYPE& MediaType() const { return mediaType_; }
    IPin* Peer() const { return peer_.Get(); }

protected:
    // Further interfaces of a pin subclass (without a reference), or nullptr.
    virtual void* QueryOther(REFIID) { return nullptr; }
    // Records a connection agreed with peer on type mt and tells the filter.
    // On failure nothing is recorded.
    HRESULT SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt);
    void ClearConnection();
    bool FilterStopped() const;

    mutable std::mutex connectionMutex_;

private:
    FilterBase* const filter_;
    const std::u16string name_;
    const PIN_DIRECTION direction_;
    ComPtr<IPin> peer_;
    AM_MEDIA_TYPE mediaType_{};
};

}  // namespace vantaro
