// Drawing on a device context of the windowing layer: a control's retained surface
// (TCustomControl's Canvas) or any other DC. Brush fills, Pen outlines, Font colour
// draws text. A canvas without a DC draws nothing.
#pragma once

#include "Colors.h"
#include "Types.h"

#include "platform/win/painting/Gdi.h"

#include <string>

namespace vantaro {

struct TBrush {
    TColor Color = clWhite;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

class TCanvas {
public:
    HDC Handle() const { return FHandle; }
    void SetHandle(HDC Value) { FHandle = Value; }

    TBrush Brush;
    TPen Pen;
    TColor FontColor = clWindowText;

    // Fills the rectangle (right and bottom edges excluded) with Brush.
    void FillRect(const TRect& R);
    // Fills with Brush and outlines with Pen, inside (X1, Y1)-(X2, Y2).
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y);
    // A line in Pen from the current position to (X, Y), which becomes current.
    void LineTo(int X, int Y);
    // Text with its top-left corner at (X, Y).
    void TextOut(int X, int Y, const std::string& Text);
    // Text centred in the rectangle.
    void TextRectCentred(const TRect& R, const std::string& Text);

private:
    HDC FHandle = nullptr;
    TPoint FPenPos{};
};

}  // namespace vantaro
