// TDSVideoWindowEx2Caps: what a video window's overlay can do, as read-only
// properties. Whether the control holds an overlay mixer, and which colour
// controls the overlay reported it supports when the overlay path was last
// built (every one until then). A TDSVideoWindowEx2 owns one as Capabilities.
#pragma once

#include "platform/vcl/Persistent.h"

namespace vantaro {

class TDSVideoWindowEx2;

class TDSVideoWindowEx2Caps : public TPersistent {
public:
    explicit TDSVideoWindowEx2Caps(TDSVideoWindowEx2* AOwner) : FOwner(AOwner) {}

    bool GetCanOverlay() const;  // CanOverlayGraphic
    bool GetCanControlBrigtness() const;
    bool GetCanControlContrast() const;
    bool GetCanControlHue() const;
    bool GetCanControlSaturation() const;
    bool GetCanControlSharpness() const;
    bool GetCanControlGamma() const;
    bool GetCanControlUtilizedColor() const;  // CanControlColorEnabled

private:
    // Whether the owner's colour controls' default record carries `Flag`.
    bool HasColorFlag(unsigned long Flag) const;

    TDSVideoWindowEx2* FOwner = nullptr;
};

}  // namespace vantaro
