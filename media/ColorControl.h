// TColorControl: the seven colour settings of a video window's overlay -
// brightness, contrast, hue, saturation, sharpness, gamma and colour on/off -
// checked against their ranges and stored with the form. A TDSVideoWindowEx2
// owns one as its published ColorControl.
//
// While the owner's graph is active ("live"), every write sends all seven values
// to the overlay mixer's first input pin and every read refreshes them from it,
// so the properties show what the overlay really uses. Otherwise they are only
// stored. The default record starts as the built-in defaults with every
// capability flag set; ReadDefault replaces it with what the overlay reports
// (including which controls it supports), and RestoreDefault goes back to it.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/vcl/Persistent.h"
#include "platform/vcl/PropertyRange.h"

namespace vantaro {

class TDSVideoWindowEx2;

class TColorControl : public TPersistent {
public:
    explicit TColorControl(TDSVideoWindowEx2* AOwner);

    // The overlay's own limits for each control.
    static constexpr TPropertyRange BrightnessRange{kBrightnessLimits.low, kBrightnessLimits.high};
    static constexpr TPropertyRange ContrastRange{kContrastLimits.low, kContrastLimits.high};
    static constexpr TPropertyRange HueRange{kHueLimits.low, kHueLimits.high};
    static constexpr TPropertyRange SaturationRange{kSaturationLimits.low, kSaturationLimits.high};
    static constexpr TPropertyRange SharpnessRange{kSharpnessLimits.low, kSharpnessLimits.high};
    static constexpr TPropertyRange GammaRange{kGammaLimits.low, kGammaLimits.high};

    // Each setter raises Exception for a value outside its range above and then
    // changes nothing. Getters read the overlay first while live.
    int GetBrightness() const;
    void SetBrightness(int Value);
    int GetContrast() const;
    void SetContrast(int Value);
    int GetHue() const;
    void SetHue(int Value);
    int GetSaturation() const;
    void SetSaturation(int Value);
    int GetSharpness() const;
    void SetSharpness(int Value);
    int GetGamma() const;
    void SetGamma(int Value);
    bool GetUtilColor() const;
    void SetUtilColor(bool Value);

    // Takes the overlay's current record (values and capability flags) as the
    // default record; the property values stay.
    void ReadDefault();
    // Sends all seven values to the overlay (every flag set); a refusal is ignored.
    void UpdateColorControls();
    // Takes the values from the overlay; the built-in defaults when it cannot say.
    void GetColorControls() const;
    // Goes back to the default record, and sends it to the overlay while live.
    void RestoreDefault();

    // The record the values were taken from; every flag set until the overlay
    // reports which controls it supports.
    const DDCOLORCONTROL& Default() const { return FDefault; }

private:
    // The owner is not being designed and its graph is active.
    bool Live() const;
    // The colour controls of the last overlay mixer in the graph: those of its
    // first input pin; none when the graph has no mixer or that pin has none.
    ComPtr<IMixerPinConfig2> MixerPin() const;
    void SetBuiltInDefaults() const;

    // Reading while live refreshes these from the overlay, also through a const
    // getter.
    mutable int FBrightness = 0;
    mutable int FContrast = 0;
    mutable int FHue = 0;
    mutable int FSaturation = 0;
    mutable int FSharpness = 0;
    mutable int FGamma = 0;
    mutable bool FUtilColor = false;
    DDCOLORCONTROL FDefault{};
    TDSVideoWindowEx2* FOwner = nullptr;
};

}  // namespace vantaro
