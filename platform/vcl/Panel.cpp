/*
 * Draws a panel's background, bevels and caption and keeps aligned children inside the bevels. The
 * bevel setters call Realign as well as Invalidate because BorderSize, and with it the client area
 * from AdjustClientRect, depends on them.
 */
#include "Panel.h"

namespace vantaro {

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque});
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int Value) {
    FBevelWidth = Value < 1 ? 1 : Value;
    Realign();
    Invalidate();
}

int TPanel::BorderSize() const {
    // With a width of 2, both bevels set give 4 pixels a side, one gives 2. bvSpace counts like a
    // drawn bevel.
    return (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TPanel::AdjustClientRect(TRect& Rect) const {
    int b = BorderSize();
    Rect = vantaro::Rect(Rect.left + b, Rect.top + b, Rect.right - b, Rect.bottom - b);
}

void TPanel::Paint() {
    TCanvas* c = Canvas();
    c->Brush.Color = Color();
    c->FillRect(ClientRect());
    TRect r = ClientRect();
    for (TBevelCut bevel : {FBevelOuter, FBevelInner}) {
        if (bevel == bvNone) continue;
        for (int i = 0; i < FBevelWidth; ++i) {
            // bvSpace draws nothing, but the rectangle below still shrinks.
            if (bevel != bvSpace) {
                TColor light = bevel == bvRaised ? clBtnHighlight : clBtnShadow;
                TColor dark = bevel == bvRaised ? clBtnShadow : clBtnHighlight;
                c->Brush.Color = light;
                c->FillRect(Rect(r.left, r.top, r.right, r.top + 1));
                c->FillRect(Rect(r.left, r.top, r.left + 1, r.bottom));
                // Painted after the light edges, so the bottom-left and top-right corner pixels
                // take this colour.
                c->Brush.Color = dark;
                c->FillRect(Rect(r.left, r.bottom - 1, r.right, r.bottom));
                c->FillRect(Rect(r.right - 1, r.top, r.right, r.bottom));
            }
            r = Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        }
    }
    // By now r has shrunk past both bevels, so the caption is centred within them.
    if (!Caption().empty()) {
        c->FontColor = Font()->Color();
        c->TextRectCentred(r, Caption());
    }
}

}  // namespace vantaro
