/*
 * Answers each capability query afresh from the owning control, keeping no copy, so a result can
 * change when the owner's mixer or colour controls do.
 */
#include "DSVideoWindowEx2Caps.h"

#include "DSVideoWindowEx2.h"

namespace vantaro {

bool TDSVideoWindowEx2Caps::HasColorFlag(unsigned long Flag) const {
    // Without an owner or its colour controls, every colour capability reads as unsupported.
    if (!FOwner || !FOwner->ColorControl()) return false;
    // Flags are single bits: a dwFlags of 0x3 reports brightness (0x1) and contrast (0x2) but not
    // hue (0x4).
    return (FOwner->ColorControl()->Default().dwFlags & Flag) != 0;
}

bool TDSVideoWindowEx2Caps::GetCanOverlay() const { return FOwner && FOwner->HasOverlayMixer(); }
bool TDSVideoWindowEx2Caps::GetCanControlBrigtness() const { return HasColorFlag(DDCOLOR_BRIGHTNESS); }
bool TDSVideoWindowEx2Caps::GetCanControlContrast() const { return HasColorFlag(DDCOLOR_CONTRAST); }
bool TDSVideoWindowEx2Caps::GetCanControlHue() const { return HasColorFlag(DDCOLOR_HUE); }
bool TDSVideoWindowEx2Caps::GetCanControlSaturation() const { return HasColorFlag(DDCOLOR_SATURATION); }
bool TDSVideoWindowEx2Caps::GetCanControlSharpness() const { return HasColorFlag(DDCOLOR_SHARPNESS); }
bool TDSVideoWindowEx2Caps::GetCanControlGamma() const { return HasColorFlag(DDCOLOR_GAMMA); }
// Concerns switching colour on or off, not an adjustable level like the six above.
bool TDSVideoWindowEx2Caps::GetCanControlUtilizedColor() const { return HasColorFlag(DDCOLOR_COLORENABLE); }

}  // namespace vantaro
