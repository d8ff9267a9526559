#include "ColorControl.h"

#include "platform/vcl/Exception.h"

#include <string>

namespace vantaro {

namespace {

constexpr DWORD DDCOLOR_ALL = 0x7F;  // brightness .. colour enable

void CheckRange(int Value, int Low, int High, const char* Bounds) {
    if (Value < Low || Value > High)
        throw Exception("Value " + std::to_string(Value) + " out of range. Value must bee between " + Bounds);
}

}  // namespace

TColorControl::TColorControl(TDSVideoWindowEx2* AOwner) : FOwner(AOwner) {
    FDefault.dwSize = sizeof(DDCOLORCONTROL);
    FDefault.dwFlags = DDCOLOR_ALL;
    FDefault.lBrightness = 750;
    FDefault.lContrast = 10000;
    FDefault.lHue = 0;
    FDefault.lSaturation = 10000;
    FDefault.lSharpness = 5;
    FDefault.lGamma = 1;
    FDefault.lColorEnable = 1;
    FDefault.dwReserved1 = 0;
    FBrightness = FDefault.lBrightness;
    FContrast = FDefault.lContrast;
    FHue = FDefault.lHue;
    FSaturation = FDefault.lSaturation;
    FSharpness = FDefault.lSharpness;
    FGamma = FDefault.lGamma;
    FUtilColor = FDefault.lColorEnable != 0;
}

// Writing the values to a live overlay joins these setters with the overlay path.

void TColorControl::SetBrightness(int Value) {
    CheckRange(Value, 0, 10000, "0 -> 10.000");
    FBrightness = Value;
}

void TColorControl::SetContrast(int Value) {
    CheckRange(Value, 0, 20000, "0 -> 20.000");
    FContrast = Value;
}

void TColorControl::SetHue(int Value) {
    CheckRange(Value, -180, 180, "-180 -> 180");
    FHue = Value;
}

void TColorControl::SetSaturation(int Value) {
    CheckRange(Value, 0, 20000, "0 -> 20.000");
    FSaturation = Value;
}

void TColorControl::SetSharpness(int Value) {
    CheckRange(Value, 0, 10, "0 -> 10");
    FSharpness = Value;
}

void TColorControl::SetGamma(int Value) {
    CheckRange(Value, 1, 500, "1 -> 500");
    FGamma = Value;
}

void TColorControl::SetUtilColor(bool Value) { FUtilColor = Value; }

}  // namespace vantaro
