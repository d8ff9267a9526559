/*
 * Answers the mixer pin configuration calls by checking the caller's arguments and passing the
 * values on to the owning mixer. Nothing is stored here: setters and getters go through mixer_, so
 * a value set on one input pin is read back on the others.
 */
#include "platform/dshow/filters/video_output/OverlayMixerPin.h"

#include "platform/dshow/filters/video_output/OverlayMixer.h"

namespace vantaro {

OverlayMixerPin::OverlayMixerPin(OverlayMixer* mixer, std::u16string name)
    : InputPinBase(mixer, std::move(name)), mixer_(mixer) {}

void* OverlayMixerPin::QueryOther(REFIID riid) {
    // The cast picks the base that matches the interface, as a void pointer cannot be adjusted
    // afterwards.
    if (IMixerPinConfig2::Implements(riid)) return static_cast<IMixerPinConfig2*>(this);
    return InputPinBase::QueryOther(riid);
}

HRESULT OverlayMixerPin::SetColorKey(COLORKEY* pColorKey) {
    if (!pColorKey) return E_POINTER;
    // A bit test: other flags may be set beside CK_RGB. The high colour value is ignored, and the
    // mask below drops the top byte, which is no part of an RGB colour.
    if (!(pColorKey->KeyType & CK_RGB)) return E_INVALIDARG;
    mixer_->SetKey(pColorKey->LowColorValue & 0x00FFFFFF);
    return S_OK;
}

HRESULT OverlayMixerPin::GetColorKey(COLORKEY* pColorKey, DWORD* pColor) {
    // Either pointer may be null, but not both. Low and high are both the key, a range of one
    // colour.
    const COLORREF key = mixer_->Key();
    if (pColorKey) {
        pColorKey->KeyType = CK_RGB;
        pColorKey->PaletteIndex = 0;
        pColorKey->LowColorValue = key;
        pColorKey->HighColorValue = key;
    }
    if (pColor) *pColor = key;
    return pColorKey || pColor ? S_OK : E_POINTER;
}

HRESULT OverlayMixerPin::SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode) {
    if (mode != AM_ARMODE_STRETCHED && mode != AM_ARMODE_LETTER_BOX && mode != AM_ARMODE_CROP &&
        mode != AM_ARMODE_STRETCHED_AS_PRIMARY)
        return E_INVALIDARG;
    mixer_->SetMode(mode);
    return S_OK;
}

HRESULT OverlayMixerPin::GetAspectRatioMode(AM_ASPECT_RATIO_MODE* mode) {
    if (!mode) return E_POINTER;
    *mode = mixer_->Mode();
    return S_OK;
}

HRESULT OverlayMixerPin::SetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) {
    if (!pColorControl) return E_POINTER;
    return mixer_->SetColorControls(*pColorControl);
}

HRESULT OverlayMixerPin::GetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) {
    if (!pColorControl) return E_POINTER;
    // The caller must fill in dwSize beforehand; the whole structure is then overwritten.
    if (pColorControl->dwSize != sizeof(DDCOLORCONTROL)) return E_INVALIDARG;
    *pColorControl = mixer_->ColorControls();
    return S_OK;
}

}  // namespace vantaro
