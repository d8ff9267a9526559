/*
 * Answers format and category queries on a device source's output pin. The stream configuration
 * calls check their pointers and forward to the owning source, which holds the chosen format, so
 * the pin adds no format state of its own. The property set calls need no source: they report one
 * constant, the capture category, and refuse writes.
 */
#include "platform/dshow/filters/devices/CapturePin.h"

#include "platform/dshow/filters/devices/CaptureSourceBase.h"
#include "platform/dshow/interfaces/Errors.h"

#include <cstring>

namespace vantaro {

CapturePin::CapturePin(CaptureSourceBase* source, std::u16string name, std::size_t queueCapacity)
    : OutputPinBase(source, std::move(name), queueCapacity), source_(source) {}

// Each interface is a separate base subobject, so the casts adjust the address; a plain this
// returned as void* would point at the wrong vtable.
void* CapturePin::QueryOther(REFIID riid) {
    if (IAMStreamConfig::Implements(riid)) return static_cast<IAMStreamConfig*>(this);
    if (IKsPropertySet::Implements(riid)) return static_cast<IKsPropertySet*>(this);
    return OutputPinBase::QueryOther(riid);
}

HRESULT CapturePin::SetFormat(AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    return source_->ChooseType(*pmt);
}

HRESULT CapturePin::GetFormat(AM_MEDIA_TYPE** ppmt) {
    if (!ppmt) return E_POINTER;
    *ppmt = nullptr;
    // The source fills a local type, and the caller gets a separate copy; the local format block
    // is therefore freed even when the copy fails.
    AM_MEDIA_TYPE mt{};
    HRESULT hr = source_->CurrentType(&mt);
    if (FAILED(hr)) return hr;
    *ppmt = CreateMediaType(&mt);
    FreeMediaType(mt);
    return *ppmt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CapturePin::GetNumberOfCapabilities(int* piCount, int* piSize) {
    if (!piCount || !piSize) return E_POINTER;
    *piCount = source_->CapabilityCount();
    *piSize = source_->CapabilitySize();
    return S_OK;
}

HRESULT CapturePin::GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) {
    if (!ppmt || !pSCC) return E_POINTER;
    *ppmt = nullptr;
    if (iIndex < 0) return E_INVALIDARG;
    // Running past the end is S_FALSE, not an error, so a caller can count up until it stops: with
    // 3 capabilities, index 2 gives a type and 3 gives S_FALSE.
    if (iIndex >= source_->CapabilityCount()) return S_FALSE;
    AM_MEDIA_TYPE mt{};
    HRESULT hr = source_->Capability(iIndex, &mt, pSCC);
    if (FAILED(hr)) return hr;
    *ppmt = CreateMediaType(&mt);
    FreeMediaType(mt);
    return *ppmt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CapturePin::Set(REFGUID guidPropSet, DWORD, void*, DWORD, void*, DWORD) {
    return guidPropSet == AMPROPSETID_Pin ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
}

HRESULT CapturePin::Get(REFGUID guidPropSet, DWORD dwPropID, void*, DWORD, void* pPropData, DWORD cbPropData,
                        DWORD* pcbReturned) {
    if (guidPropSet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (!pPropData && !pcbReturned) return E_POINTER;
    // Written before the buffer is checked, so a caller passing no buffer, or one that is too
    // small, still learns that 16 bytes are needed.
    if (pcbReturned) *pcbReturned = sizeof(GUID);
    if (!pPropData) return S_OK;
    if (cbPropData < sizeof(GUID)) return E_UNEXPECTED;
    std::memcpy(pPropData, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
    return S_OK;
}

HRESULT CapturePin::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) {
    if (guidPropSet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (pTypeSupport) *pTypeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

}  // namespace vantaro
