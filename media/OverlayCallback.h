// TOverlayCallback: what the overlay mixer reports to a video window control
// through its exclusive-mode video interface. A new colour key is stored in the
// control (painted at its next repaint) and announced with OnColorKeyChanged; a
// new video size makes the control recompute its key rectangle and repaint.
//
// The mixer owns the object through the reference SetCallbackInterface takes;
// the control keeps a plain pointer and unregisters before it forgets it, so the
// mixer never reports to a control that is gone. Our mixer delivers the reports
// on the GUI thread.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/vcl/Object.h"

namespace vantaro {

class TDSVideoWindowEx2;

class TOverlayCallback : public TObject, public ComObject<IDDrawExclModeVideoCallback> {
public:
    explicit TOverlayCallback(TDSVideoWindowEx2* AOwner) : FOwner(AOwner) {}

    // Changes nothing.
    HRESULT OnUpdateOverlay(BOOL bBefore, DWORD dwFlags, BOOL bOldVisible, const RECT* prcOldSrc,
                            const RECT* prcOldDest, BOOL bNewVisible, const RECT* prcNewSrc,
                            const RECT* prcNewDest) override;
    // The control's key becomes the key's high colour value; OnColorKeyChanged is
    // raised with this object as Sender. dwColor is not used.
    HRESULT OnUpdateColorKey(const COLORKEY* pKey, DWORD dwColor) override;
    // The control recomputes its key rectangle (asking the mixer) and repaints;
    // the arguments are not used.
    HRESULT OnUpdateSize(DWORD dwWidth, DWORD dwHeight, DWORD dwARWidth, DWORD dwARHeight) override;

private:
    TDSVideoWindowEx2* FOwner;
};

}  // namespace vantaro
