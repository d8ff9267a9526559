// TOverlayCallback: the overlay mixer's reports passed on to the video window control.
#include "OverlayCallback.h"

#include "DSVideoWindowEx2.h"

namespace vantaro {

HRESULT TOverlayCallback::OnUpdateOverlay(BOOL, DWORD, BOOL, const RECT*, const RECT*, BOOL, const RECT*,
                                          const RECT*) {
    return S_OK;
}

HRESULT TOverlayCallback::OnUpdateColorKey(const COLORKEY* pKey, DWORD /*dwColor*/) {
    if (!FOwner) return S_OK;
    if (!pKey) return E_POINTER;
    FOwner->FColorKey = pKey->HighColorValue;
    if (FOwner->FOnColorKeyChanged) FOwner->FOnColorKeyChanged(this);
    return S_OK;
}

HRESULT TOverlayCallback::OnUpdateSize(DWORD, DWORD, DWORD, DWORD) {
    if (FOwner) {
        FOwner->GetVideoInfo();
        FOwner->ClearBack();
    }
    return S_OK;
}

}  // namespace vantaro
