// The output pin of a device source: category PIN_CATEGORY_CAPTURE (through
// IKsPropertySet, AMPROPSETID_Pin / AMPROPERTY_PIN_CATEGORY, read only) and the
// stream configuration (IAMStreamConfig), which is the source's own.
#pragma once

#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"

namespace vantaro {

class CaptureSourceBase;

class CapturePin : public OutputPinBase, public IAMStreamConfig, public IKsPropertySet {
public:
    CapturePin(CaptureSourceBase* source, std::u16string name, std::size_t queueCapacity);

    // Several bases declare the IUnknown methods. These overrides send them all to OutputPinBase,
    // so there is one reference count and one set of answers whichever interface pointer the
    // caller holds.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return OutputPinBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return OutputPinBase::AddRef(); }
    ULONG Release() override { return OutputPinBase::Release(); }

    // IAMStreamConfig
    HRESULT SetFormat(AM_MEDIA_TYPE* pmt) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** ppmt) override;
    HRESULT GetNumberOfCapabilities(int* piCount, int* piSize) override;
    HRESULT GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) override;
    // IKsPropertySet
    HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, void* pInstanceData, DWORD cbInstanceData, void* pPropData,
                DWORD cbPropData) override;
    HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, void* pInstanceData, DWORD cbInstanceData, void* pPropData,
                DWORD cbPropData, DWORD* pcbReturned) override;
    HRESULT QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) override;

protected:
    void* QueryOther(REFIID riid) override;

private:
    // Not a counted reference: the source creates this pin and keeps it through AddPin, so
    // counting the source here would form a cycle that kept both alive. It has the derived type
    // because the format calls are not part of the base pin's interface.
    CaptureSourceBase* const source_;
};

}  // namespace vantaro
