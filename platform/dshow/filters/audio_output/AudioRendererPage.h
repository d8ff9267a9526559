// The audio renderer's property page: the sound device it plays on (a fact), and
// its volume and balance, read and set through IBasicAudio in hundredths of a
// decibel.
#pragma once

#include "platform/com/PropertyPageBase.h"

namespace vantaro {

inline constexpr CLSID CLSID_AudioRendererPropertyPage = MakeGuid("{3D6B0A1E-7C52-4F0B-9E1A-5A8C2B7E4D10}");

class AudioRendererPage : public PropertyPageBase {
public:
    AudioRendererPage();

protected:
    bool Accepts(IUnknown* object) override;
};

}  // namespace vantaro
