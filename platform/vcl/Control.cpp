#include "Control.h"

#include "Exception.h"
#include "PopupMenu.h"
#include "WinControl.h"

namespace vantaro {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

TControl::~TControl() {
    // Called here so that receivers still meet a TControl. It ends the link to the owner; the
    // parent is a separate link and is undone next.
    BeginDestruction();
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Clamped before the comparison below, so asking for width -5 on a control already 0 wide
    // counts as no change.
    if (AWidth < 0) AWidth = 0;
    if (AHeight < 0) AHeight = 0;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sizeChanged = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged(sizeChanged);
    // Comes after BoundsChanged, so a windowed control has reacted to the new size before OnResize
    // handlers run.
    if (sizeChanged && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) Resize();
    if (FAlign != alNone) RequestAlign();
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint inParent{FLeft + P.x, FTop + P.y};
    // Climbs one parent at a time: point (3, 4) in a control at (10, 20) becomes (13, 24) in the
    // parent. Without a parent, the control's position is taken as a screen position.
    return FParent ? FParent->ClientToScreen(inParent) : inParent;
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    // Walks up from the new parent, so a control is refused as parent at any depth inside this
    // one. A null AParent skips the loop.
    for (TWinControl* p = AParent; p; p = p->Parent())
        if (p == this) throw Exception("A control cannot be its own parent");
    TWinControl* old = FParent;
    if (old) old->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
    ParentChanged(old);
    // An aligned control leaves free space behind, which the old parent's remaining children may
    // have to fill.
    if (old && FAlign != alNone) old->Realign();
    RequestAlign();
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    VisibleChanged();
    if (FAlign != alNone) RequestAlign();
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    EnabledChanged();
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    // Asked for even when the new value is alNone, because the siblings' share of the space
    // changes then too.
    RequestAlign();
}

void TControl::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    ColorChanged();
}

void TControl::SetCursor(TCursor Value) {
    if (Value == FCursor) return;
    FCursor = Value;
    CursorChanged();
}

void TControl::SetCaption(const std::string& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    CaptionChanged();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (Value == FPopupMenu) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    // Lets Notification clear FPopupMenu when the menu goes. If both have the same owner nothing
    // is recorded, and the owner's broadcast does the job.
    if (Value) Value->FreeNotification(this);
}

void TControl::BringToFront() {
    if (FParent) FParent->BringChildToFront(this);
}

void TControl::RequestAlign() {
    if (FParent) FParent->Realign();
}

void TControl::Click() {
    if (FOnClick) FOnClick(this);
}

void TControl::DblClick() {
    if (FOnDblClick) FOnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::KeyDown(unsigned short& Key, TShiftState Shift) {
    if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(unsigned short& Key, TShiftState Shift) {
    if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}

void TControl::SetHint(const std::string& Value) {
    if (Value == FHint) return;
    FHint = Value;
    HintChanged();
}

void TControl::SetShowHint(bool Value) {
    if (Value == FShowHint) return;
    FShowHint = Value;
    HintChanged();
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (FOnMouseWheel) FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (FOnResize) FOnResize(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
    TComponent::Notification(AComponent, Operation);
}

void TControl::SetParentComponent(TComponent* Value) {
    // A null Value or one that is not a windowed control fails the cast, and the present parent
    // stays.
    if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::Loaded() {
    // Must come first: it clears csLoading, and until then SetBounds would hold back Resize for
    // size changes made by the realign.
    TComponent::Loaded();
    if (FAlign != alNone) RequestAlign();
}

}  // namespace vantaro
