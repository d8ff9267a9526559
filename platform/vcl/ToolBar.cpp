/*
 * Holds the settings that a strip of tool buttons shares and passes changes on to them. A setter
 * stores its value, then UpdateButtons has the child tool buttons read size, images and captions
 * again through ToolBarChanged. The image list is only referred to: a free notification resets the
 * pointer when the list goes away.
 */
#include "ToolBar.h"

#include "ImageList.h"
#include "ToolButton.h"

namespace vantaro {

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 29);
}

void TToolBar::SetButtonHeight(int Value) {
    FButtonHeight = Value;
    UpdateButtons();
}

void TToolBar::SetButtonWidth(int Value) {
    FButtonWidth = Value;
    UpdateButtons();
}

void TToolBar::SetShowCaptions(bool Value) {
    FShowCaptions = Value;
    UpdateButtons();
}

void TToolBar::SetImages(TImageList* Value) {
    if (Value == FImages) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages) FImages->FreeNotification(this);
    UpdateButtons();
}

void TToolBar::UpdateButtons() {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) b->ToolBarChanged();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        // Once the bar itself is being destroyed, clearing the pointer is enough.
        if (!ComponentState().Contains(csDestroying)) UpdateButtons();
    }
    TCustomControl::Notification(AComponent, Operation);
}

void TToolBar::Paint() {
    TCanvas* c = Canvas();
    c->Brush.Color = Color();
    c->FillRect(ClientRect());
    // A dark row at y = 0 and a light one at y = 1 form an engraved line.
    c->Brush.Color = clBtnShadow;
    c->FillRect(Rect(0, 0, Width(), 1));
    c->Brush.Color = clBtnHighlight;
    c->FillRect(Rect(0, 1, Width(), 2));
}

}  // namespace vantaro
