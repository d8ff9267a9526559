// How the DVD navigator steers the filter that draws its sub-pictures.
//
// The navigator sends sub-picture units as codec packets (MEDIASUBTYPE_CodecPacket,
// DVD sub-title codec) with their presentation times. What is not in the packets
// comes from the program chain and the menu's button data: the 16-colour palette
// and the highlight of the selected button. The navigator asks the input pin its
// sub-picture output is connected to for this interface and calls it whenever the
// palette or the highlight changes, and when the user shows or hides sub-pictures.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

// A button highlight: a rectangle in the coordinates of the full video frame
// (720 wide, 480 or 576 high) in which the sub-picture's four pixel kinds
// (background, pattern, emphasis 1, emphasis 2) take other palette entries and
// contrasts (0 transparent .. 15 opaque) while it is shown.
struct DVD_SUBPICTURE_HIGHLIGHT {
    BOOL Active = FALSE;  // FALSE: no highlight
    RECT Area{};
    BYTE Color[4]{};     // palette indices for the four pixel kinds
    BYTE Contrast[4]{};  // 0..15 for the four pixel kinds
    REFERENCE_TIME Start = 0;  // stream time the highlight begins (0: at once)
    REFERENCE_TIME End = 0;    // stream time it ends (0: until replaced)
};

struct IDvdSubpictureControl : IUnknown {
    VANTARO_INTERFACE("{3C9E51A2-6B7D-4F0E-8D21-5A4C7B9E0F13}", IUnknown)
    // Sixteen palette entries as the disc stores them: 0x00YYCrCb (Y, Cr, Cb in 0..255).
    virtual HRESULT SetPalette(const DWORD YCrCb[16]) = 0;
    // The highlight of the selected button; null or Active FALSE clears it.
    virtual HRESULT SetHighlight(const DVD_SUBPICTURE_HIGHLIGHT* Highlight) = 0;
    // Whether non-forced sub-pictures are shown; forced ones (menus) always are.
    virtual HRESULT ShowSubpictures(BOOL Show) = 0;
};

}  // namespace vantaro
