#include "CustomControl.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"

namespace vantaro {

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() {
    BeginDestruction();
    ReleaseWindowDC();
}

TCanvas* TCustomControl::Canvas() {
    if (FPainting) return &FCanvas;
    // A DC belongs to the window it was fetched from, so the stored owner is compared with the
    // present handle.
    if (FWindowDC && FWindowDCOwner != FHandle) ReleaseWindowDC();  // the window was made again
    if (!FWindowDC && HandleAllocated()) {
        FWindowDC = GetDC(FHandle);
        FWindowDCOwner = FHandle;
    }
    FCanvas.SetHandle(FWindowDC);
    return &FCanvas;
}

void TCustomControl::ReleaseWindowDC() {
    if (FWindowDC) ReleaseDC(FWindowDCOwner, FWindowDC);
    FWindowDC = nullptr;
    FWindowDCOwner = nullptr;
    FCanvas.SetHandle(nullptr);
}

void TCustomControl::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        HDC saved = FCanvas.Handle();
        FCanvas.SetHandle(dc);
        FPainting = true;
        try {
            Paint();
        } catch (...) {
            // Undoes the same three things as the normal path, so an exception from Paint still
            // leaves BeginPaint matched by EndPaint.
            FPainting = false;
            FCanvas.SetHandle(saved);
            EndPaint(FHandle, &ps);
            throw;
        }
        FPainting = false;
        FCanvas.SetHandle(saved);
        EndPaint(FHandle, &ps);
        return;
    }
    // Released before the base class handles the message, while the window still exists.
    if (Message.Msg == WM_DESTROY) ReleaseWindowDC();
    TWinControl::WndProc(Message);
}

}  // namespace vantaro
