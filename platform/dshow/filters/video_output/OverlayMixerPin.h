// An input pin of the overlay mixer. Besides taking video it answers
// IMixerPinConfig2: colour key, aspect-ratio mode and colour controls, which are the
// mixer's own (every input pin shows and changes the same settings).
#pragma once

#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

namespace vantaro {

class OverlayMixer;

class OverlayMixerPin : public InputPinBase, public IMixerPinConfig2 {
public:
    OverlayMixerPin(OverlayMixer* mixer, std::u16string name);

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return InputPinBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return InputPinBase::AddRef(); }
    ULONG Release() override { return InputPinBase::Release(); }

    // IMixerPinConfig: a key must be CK_RGB (LowColorValue is the key; there is no
    // palette); E_INVALIDARG for anything else or an unknown mode.
    HRESULT SetColorKey(COLORKEY* pColorKey) override;
    HRESULT GetColorKey(COLORKEY* pColorKey, DWORD* pColor) override;
    HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE amAspectRatioMode) override;
    HRESULT GetAspectRatioMode(AM_ASPECT_RATIO_MODE* pamAspectRatioMode) override;
    // IMixerPinConfig2 (VideoColorControls.h has the ranges and what is supported).
    HRESULT SetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) override;
    HRESULT GetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) override;

protected:
    void* QueryOther(REFIID riid) override;

private:
    OverlayMixer* const mixer_;
};

}  // namespace vantaro
