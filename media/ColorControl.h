// TColorControl: the seven colour settings of a video window's overlay -
// brightness, contrast, hue, saturation, sharpness, gamma and colour on/off -
// checked against their ranges and stored with the form. A TDSVideoWindowEx2
// owns one as its published ColorControl.
//
// The built-in defaults come from a default record in the overlay mixer's own
// format; the values reach the mixer, and the default record is read back from
// it, once the video window builds its overlay path.
#pragma once

#include "platform/dshow/VideoInterfaces.h"
#include "platform/vcl/Persistent.h"

namespace vantaro {

class TDSVideoWindowEx2;

class TColorControl : public TPersistent {
public:
    explicit TColorControl(TDSVideoWindowEx2* AOwner);

    // Each setter raises Exception for a value outside its range and then
    // changes nothing.
    int GetBrightness() const { return FBrightness; }
    void SetBrightness(int Value);  // 0..10000
    int GetContrast() const { return FContrast; }
    void SetContrast(int Value);  // 0..20000
    int GetHue() const { return FHue; }
    void SetHue(int Value);  // -180..180
    int GetSaturation() const { return FSaturation; }
    void SetSaturation(int Value);  // 0..20000
    int GetSharpness() const { return FSharpness; }
    void SetSharpness(int Value);  // 0..10
    int GetGamma() const { return FGamma; }
    void SetGamma(int Value);  // 1..500
    bool GetUtilColor() const { return FUtilColor; }
    void SetUtilColor(bool Value);

    // The record the values were taken from; every flag set until the overlay
    // reports which controls it supports.
    const DDCOLORCONTROL& Default() const { return FDefault; }

private:
    int FBrightness = 0;
    int FContrast = 0;
    int FHue = 0;
    int FSaturation = 0;
    int FSharpness = 0;
    int FGamma = 0;
    bool FUtilColor = false;
    DDCOLORCONTROL FDefault{};
    TDSVideoWindowEx2* FOwner = nullptr;
};

}  // namespace vantaro
