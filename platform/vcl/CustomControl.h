// Windowed controls that paint themselves: on WM_PAINT the Canvas draws into the
// update area of the window's retained surface and Paint is called. Drawing through
// Canvas outside Paint goes to the surface as well (through the window's DC) and shows
// at the next repaint. The background is erased in Color.
#pragma once

#include "Canvas.h"
#include "WinControl.h"

namespace vantaro {

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    // Inside Paint: the paint DC. Elsewhere: the window's DC (made on first use and
    // released with the handle).
    TCanvas* Canvas();

protected:
    virtual void Paint() {}
    void WndProc(TMessage& Message) override;

private:
    void ReleaseWindowDC();

    TCanvas FCanvas;
    HDC FWindowDC = nullptr;
    HWND FWindowDCOwner = nullptr;
    bool FPainting = false;
};

}  // namespace vantaro
