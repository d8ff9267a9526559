/*
 * Goes from a layer's input pin to the filter that owns it and asks that filter's other connected
 * inputs for their types, until one yields a width-to-height ratio. ARGB32 types yield none, so
 * such inputs are passed over.
 */
#include "platform/dshow/filters/subtitles/PictureShape.h"

#include "platform/dshow/base/MediaType.h"

#include <cstdlib>

namespace vantaro {

namespace {

std::optional<double> ShapeOf(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video || mt.subtype == MEDIASUBTYPE_ARGB32 || !mt.pbFormat) return std::nullopt;
    if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* v = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
        // The stated proportions win over the pixel counts: 720x576 marked 16:9 gives 1.78, not
        // 1.25.
        if (v->dwPictAspectRatioX && v->dwPictAspectRatioY)
            return static_cast<double>(v->dwPictAspectRatioX) / v->dwPictAspectRatioY;
        // A negative biHeight only marks rows stored top-down, hence the absolute value.
        if (v->bmiHeader.biWidth > 0 && v->bmiHeader.biHeight)
            return static_cast<double>(v->bmiHeader.biWidth) / std::labs(v->bmiHeader.biHeight);
    }
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* v = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
        if (v->bmiHeader.biWidth > 0 && v->bmiHeader.biHeight)
            return static_cast<double>(v->bmiHeader.biWidth) / std::labs(v->bmiHeader.biHeight);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> PictureShapeBeside(IPin* layerInput) {
    PIN_INFO info{};
    if (!layerInput || FAILED(layerInput->QueryPinInfo(&info)) || !info.pFilter) return std::nullopt;
    ComPtr<IBaseFilter> mixer;
    // QueryPinInfo hands over a reference to the filter; Attach takes it without adding another,
    // so it is released on whichever return follows.
    mixer.Attach(info.pFilter);
    ComPtr<IEnumPins> pins;
    if (FAILED(mixer->EnumPins(pins.Put())) || !pins) return std::nullopt;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        if (pin.Get() == layerInput || FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_INPUT) continue;
        AM_MEDIA_TYPE mt{};
        // An unconnected pin fails here and is skipped.
        if (FAILED(pin->ConnectionMediaType(&mt))) continue;
        const std::optional<double> shape = ShapeOf(mt);
        FreeMediaType(mt);
        if (shape) return shape;
    }
    return std::nullopt;
}

}  // namespace vantaro
