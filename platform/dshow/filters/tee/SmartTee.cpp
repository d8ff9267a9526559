#include "platform/dshow/filters/tee/SmartTee.h"

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

namespace {

// A few pictures on each side: the capture chain absorbs an encoder's hiccup, the
// preview drops rather than lag.
constexpr std::size_t kCaptureQueue = 8;
constexpr std::size_t kPreviewQueue = 2;

}  // namespace

SmartTee::SmartTee() : FilterBase(CLSID_SmartTee) {
    auto input = std::make_unique<InputPinBase>(this, u"Input");
    auto capture = std::make_unique<OutputPinBase>(this, u"Capture", kCaptureQueue);
    auto preview = std::make_unique<OutputPinBase>(this, u"Preview", kPreviewQueue);
    input_ = input.get();
    capture_ = capture.get();
    preview_ = preview.get();
    AddPin(std::move(input));
    AddPin(std::move(capture));
    AddPin(std::move(preview));
}

SmartTee::~SmartTee() = default;

HRESULT SmartTee::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (pin == input_) return S_OK;
    if (!input_->IsConnected()) return VFW_E_NOT_CONNECTED;
    return MediaTypeMatches(input_->MediaType(), mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SmartTee::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (pin == input_ || !input_->IsConnected() || index > 0) return VFW_S_NO_MORE_ITEMS;
    return CopyMediaType(mt, &input_->MediaType());
}

HRESULT SmartTee::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    if (preview_->IsConnected() && !preview_->Queue().Full()) preview_->Deliver(sample);
    if (!capture_->IsConnected()) return S_OK;
    // A capture chain that took no more (S_FALSE) must not stop the preview.
    const HRESULT hr = capture_->Deliver(sample);
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace vantaro
