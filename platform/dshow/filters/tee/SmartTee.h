// The smart tee (CLSID_SmartTee): one capture stream to two chains. Its input takes
// any type; its two outputs, "Capture" (first) and "Preview", offer and take only
// the input's type and carry the same samples. The capture output gets every
// sample and may hold the device back as any chain does; the preview output drops
// a sample while its queue is full, so a slow preview never costs the recording a
// frame. End of stream, segments and flushes reach both. The capture graph builder
// puts it between a device's only pin and its capture and preview chains.
#pragma once

#include "platform/dshow/base/FilterBase.h"

namespace vantaro {

class SmartTee : public FilterBase {
public:
    SmartTee();
    ~SmartTee() override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;

private:
    PinBase* input_ = nullptr;
    OutputPinBase* capture_ = nullptr;
    OutputPinBase* preview_ = nullptr;
};

}  // namespace vantaro
