#include "platform/dshow/filters/video_output/MixerPages.h"

#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

namespace vantaro {

namespace {

using Kind = PropertyField::Kind;
using Field = PropertyPageBase::Field;

ComPtr<IPin> PinOf(IUnknown* object, const char16_t* name) {
    ComPtr<IBaseFilter> filter;
    ComPtr<IPin> pin;
    if (SUCCEEDED(QueryInterfaceAs(object, filter.Put()))) filter->FindPin(name, pin.Put());
    return pin;
}

ComPtr<IMixerPinConfig2> ColourControlsOf(IUnknown* object) {
    ComPtr<IMixerPinConfig2> config;
    if (ComPtr<IPin> pin = PinOf(object, u"Input0")) QueryInterfaceAs(pin.Get(), config.Put());
    return config;
}

Field ColourField(const char* label, ColorControlLimits limits, DWORD flag, LONG DDCOLORCONTROL::*member) {
    return {{label, Kind::Number, limits.low, limits.high},
            [member](IUnknown* object, PropertyValue* value) {
                DDCOLORCONTROL controls{};
                HRESULT hr = ColourControlsOf(object)->GetOverlaySurfaceColorControls(&controls);
                value->number = controls.*member;
                return hr;
            },
            [flag, member](IUnknown* object, const PropertyValue& value) {
                DDCOLORCONTROL controls{};
                controls.dwFlags = flag;
                controls.*member = value.number;
                return ColourControlsOf(object)->SetOverlaySurfaceColorControls(&controls);
            }};
}

Field LayerField(const char* label, const char16_t* pin) {
    return {{label, Kind::Text, 0, 0, true},
            [pin](IUnknown* object, PropertyValue* value) {
                ComPtr<IPin> input = PinOf(object, pin);
                AM_MEDIA_TYPE mt{};
                if (!input || FAILED(input->ConnectionMediaType(&mt))) {
                    value->text = "not connected";
                    return S_OK;
                }
                value->text = "takes " + DescribeMediaType(mt);
                FreeMediaType(mt);
                return S_OK;
            },
            {}};
}

}  // namespace

OverlayMixerPage::OverlayMixerPage()
    : PropertyPageBase(u"Mixer",
                       {ColourField("Brightness", kBrightnessLimits, DDCOLOR_BRIGHTNESS, &DDCOLORCONTROL::lBrightness),
                        ColourField("Contrast", kContrastLimits, DDCOLOR_CONTRAST, &DDCOLORCONTROL::lContrast),
                        ColourField("Hue", kHueLimits, DDCOLOR_HUE, &DDCOLORCONTROL::lHue),
                        ColourField("Saturation", kSaturationLimits, DDCOLOR_SATURATION, &DDCOLORCONTROL::lSaturation),
                        ColourField("Sharpness", kSharpnessLimits, DDCOLOR_SHARPNESS, &DDCOLORCONTROL::lSharpness),
                        ColourField("Gamma", kGammaLimits, DDCOLOR_GAMMA, &DDCOLORCONTROL::lGamma),
                        ColourField("Colour", {0, 1, 1}, DDCOLOR_COLORENABLE, &DDCOLORCONTROL::lColorEnable),
                        LayerField("Layer 1", u"Input1"), LayerField("Layer 2", u"Input2")}) {}

bool OverlayMixerPage::Accepts(IUnknown* object) { return ColourControlsOf(object) != nullptr; }

VideoMixingRendererPage::VideoMixingRendererPage()
    : PropertyPageBase(u"Layers", {LayerField("Layer 1", u"VMR Input1"), LayerField("Layer 2", u"VMR Input2")}) {}

bool VideoMixingRendererPage::Accepts(IUnknown* object) { return PinOf(object, u"VMR Input1") != nullptr; }

}  // namespace vantaro
