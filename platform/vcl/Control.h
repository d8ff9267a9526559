// Controls: components with a place on screen inside a parent windowed control.
// Bounds are in the parent's client coordinates. Aligned controls (alTop, alBottom,
// alLeft, alRight, alClient) are placed by their parent whenever its client area or
// its aligned children change. Resize (and OnResize) follows every size change once
// the control has been loaded; a pure move does not call it.
#pragma once

#include "Colors.h"
#include "Component.h"
#include "Cursors.h"
#include "Events.h"
#include "Font.h"
#include "Set.h"
#include "Types.h"

#include <memory>
#include <string>

namespace vantaro {

class TWinControl;
class TPopupMenu;

// alNone is the value the realign tests compare against; with any other, alCustom included, a
// change of bounds or visibility makes the parent realign.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
    csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
    csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The four single setters fill in the other three values and go through the virtual SetBounds,
    // so an override sees these changes too. SetLeft(30) on a control at (10, 20) sized 100 by 50
    // calls SetBounds(30, 20, 100, 50).
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // Right and bottom lie just outside the control: the rectangle (10, 20, 110, 70) gives width
    // 100 and height 50.
    void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top); }

    // Here the client area is the whole control. A class with a frame has to override these
    // getters and the setters below together, or setting a client size will not read back the
    // same.
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    virtual void SetClientWidth(int Value) { SetWidth(Value); }
    virtual void SetClientHeight(int Value) { SetHeight(Value); }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // The screen position of a point of the client area.
    virtual TPoint ClientToScreen(TPoint P) const;

    TWinControl* Parent() const { return FParent; }
    // Null takes the control out of its parent. Raises Exception when AParent is this control or
    // lies inside it.
    virtual void SetParent(TWinControl* AParent);

    // The control's own flag only; it stays true while a parent is hidden.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    TCursor Cursor() const { return FCursor; }
    virtual void SetCursor(TCursor Value);
    // The font belongs to the control and goes with it, so callers must not free it or keep the
    // pointer longer.
    TFont* Font() const { return FFont.get(); }

    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& Value);
    const std::string& Hint() const { return FHint; }
    // The hint is the control's tooltip while ShowHint is true.
    void SetHint(const std::string& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    // The menu is not owned by this call; the pointer is reset to null when the menu is removed.
    void SetPopupMenu(TPopupMenu* Value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    // Replaces the whole set. To add one flag, start from ControlStyle() or the defaults are lost.
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

    // Does nothing here; a control that draws overrides it.
    virtual void Invalidate() {}
    void BringToFront();

    // Raise the events as user input would.
    virtual void Click();
    virtual void DblClick();

    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }
    void SetOnResize(TNotifyEvent Value) { FOnResize = std::move(Value); }
    void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
    void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
    void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
    void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = std::move(Value); }
    void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = std::move(Value); }
    void SetOnMouseWheel(TMouseWheelEvent Value) { FOnMouseWheel = std::move(Value); }
    const TNotifyEvent& OnClick() const { return FOnClick; }
    const TNotifyEvent& OnResize() const { return FOnResize; }

    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() const override;
    void Loaded() override;

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(unsigned short& Key, TShiftState Shift);
    virtual void KeyUp(unsigned short& Key, TShiftState Shift);
    // Raises OnMouseWheel; whether it handled the turn.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    // After every size change (not while loading): raises OnResize.
    virtual void Resize();
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Hooks for windowed controls.
    virtual void BoundsChanged(bool /*SizeChanged*/) {}
    virtual void VisibleChanged() {}
    virtual void ParentChanged(TWinControl* /*OldParent*/) {}
    virtual void CaptionChanged() {}
    virtual void HintChanged() {}
    virtual void ColorChanged() {}
    virtual void CursorChanged() {}
    virtual void EnabledChanged() {}
    void RequestAlign();

    TNotifyEvent FOnClick, FOnDblClick, FOnResize;
    TMouseEvent FOnMouseDown, FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TKeyEvent FOnKeyDown, FOnKeyUp;
    TMouseWheelEvent FOnMouseWheel;

    // Raw assignment for Align-driven placement (no realign request back).
    friend class TWinControl;

private:
    // Width and height never go below zero through SetBounds. Code that writes these fields
    // directly skips the hooks and Resize.
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    // Not owned. No method of TControl assigns it; that is left to TWinControl as a friend, inside
    // InsertControl and RemoveControl.
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    bool FShowHint = false;
    TAlign FAlign = alNone;
    // Holds a system colour index rather than an RGB value, so ColorToRGB looks up the current
    // colour each time it is asked.
    TColor FColor = clWindow;
    TCursor FCursor = crDefault;
    // Made in the constructor and not replaced afterwards, so Font() does not return null.
    std::unique_ptr<TFont> FFont;
    std::string FCaption;
    std::string FHint;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
};

}  // namespace vantaro
