// Windowed controls: controls with a window handle of the windowing layer, made on
// demand (reading Handle makes it, and the parent's first) and made again after a
// change of Parent, under the new parent: the old handle is destroyed with the old
// placement, the new one has a new value, so whoever handed the old one out must hand
// out the new one. A windowed control is the parent of child controls, which it places
// when they are aligned.
//
// Keys go to the focused control's KeyDown / KeyUp (OnKeyDown, OnKeyUp), first to its
// form's when that form has KeyPreview; a handler that sets the key to 0 takes it, and
// the control's widget does not see it. The mouse wheel raises OnMouseWheel.
//
// Messages reach the virtual WndProc; what it leaves goes to DefaultHandler (the
// windowing layer's DefWindowProc). An exception escaping WndProc, an event handler or
// a Qt signal handler of a control is given to the application's HandleException; the
// message loop carries on.
#pragma once

#include "Control.h"

#include "platform/win/windows/WindowProc.h"

#include <string>
#include <vector>

class QWidget;

namespace vantaro {

class TForm;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window handle, made now if there is none. Exception when the control has no
    // parent window (and is not a form) or is being destroyed.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { (void)Handle(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void BringChildToFront(TControl* AControl);

    // Places the aligned child controls in the client area (not while loading).
    void Realign();

    void SetParent(TWinControl* AParent) override;
    TPoint ClientToScreen(TPoint P) const override;
    void Invalidate() override;
    bool Showing() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    void SetFocus();
    bool Focused() const;

    // The form the control is on (itself for a form); null when it is on none.
    TForm* ParentForm();

    // Files dropped on the control's window (or on a child window that takes none);
    // assigning it makes the window accept files, an empty handler refuses them again.
    void SetOnDropFiles(TDropFilesEvent Value);

    // Sends a message to the control's window procedure (making the handle).
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    void Loaded() override;

protected:
    virtual void WndProc(TMessage& Message);
    // The windowing layer's default handling of the message.
    void DefaultHandler(TMessage& Message);

    // Makes the window under `ParentHandle` (null for a top-level control). The base
    // makes a window of ours with a retained surface; Qt-backed controls build their
    // widget here and give it a handle with AttachWidget.
    virtual HWND CreateWindowHandle(HWND ParentHandle);
    // For Qt-backed controls: puts the widget into the parent window's widget at the
    // control's bounds and gives it a handle whose messages reach this control.
    HWND AdoptWidget(QWidget* Widget, HWND ParentHandle);
    // After the handle exists: colours, cursor, visibility, then the children's handles.
    virtual void HandleCreated();
    // Destroys the window and its descendants' windows; their handles go stale.
    void DestroyHandle();
    // Where child controls' windows are made (a form: its client area).
    virtual HWND ChildParentHandle() { return Handle(); }
    // The Qt widget child controls' widgets go into (for Qt-backed children).
    QWidget* ChildParentWidget();
    virtual bool IsTopLevel() const { return false; }
    virtual DWORD WindowStyle() const;
    // Shrinks the rectangle aligned children may use (a panel's bevel).
    virtual void AdjustClientRect(TRect& /*Rect*/) const {}

    // The procedure the windowing layer calls for this control's window.
    WNDPROC MakeWndProc();
    LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

    void BoundsChanged(bool SizeChanged) override;
    void VisibleChanged() override;
    void ColorChanged() override;
    void CursorChanged() override;
    void EnabledChanged() override;
    void CaptionChanged() override;
    void HintChanged() override;

    // Turns a mouse message into MouseDown/MouseMove/MouseUp, Click and DblClick.
    void HandleMouse(TMessage& Message);

    HWND FHandle = nullptr;

private:
    std::vector<TControl*> FControls;
    bool FAligning = false;
    bool FClickPending = false;
    TDropFilesEvent FOnDropFiles;
    int FTabOrder = -1;
    bool FTabStop = false;
};

// Runs `f`; an exception escaping it goes to the application's HandleException with
// `Sender`. For Qt signal handlers and other callbacks from the windowing layer.
template <class F>
void GuardedCall(TObject* Sender, F&& f);

void HandleUncaughtException(TObject* Sender);

template <class F>
void GuardedCall(TObject* Sender, F&& f) {
    try {
        f();
    } catch (...) {
        HandleUncaughtException(Sender);
    }
}

}  // namespace vantaro
