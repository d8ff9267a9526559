// The property pages of the two mixers.
//  - Overlay mixer: its colour controls (brightness, contrast, hue, saturation,
//    sharpness, gamma, colour on/off, each within its limits in
//    VideoInterfaces.h), read and set through IMixerPinConfig2 on "Input0", and
//    what each layer input takes (a fact).
//  - Video mixing renderer: what each layer input takes (facts).
#pragma once

#include "platform/com/PropertyPageBase.h"

namespace vantaro {

inline constexpr CLSID CLSID_OverlayMixerPropertyPage = MakeGuid("{F1DF9FDB-1309-4748-962D-779DEB7341AC}");
inline constexpr CLSID CLSID_VideoMixingRendererPropertyPage = MakeGuid("{A6D70589-EF69-476F-B9BE-0A5D8A438AEA}");

class OverlayMixerPage : public PropertyPageBase {
public:
    OverlayMixerPage();

protected:
    bool Accepts(IUnknown* object) override;
};

class VideoMixingRendererPage : public PropertyPageBase {
public:
    VideoMixingRendererPage();

protected:
    bool Accepts(IUnknown* object) override;
};

}  // namespace vantaro
