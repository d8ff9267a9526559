// Forms: the top-level windows of the program. Left, Top, Width and Height are the
// OUTER rectangle (frame included); child controls live in the client area below the
// caption, border and menu bar. The layouts assume a frame of 4 px left, right and
// bottom and 30 px on top, plus 20 px of menu bar when the form has a Menu; a bsNone
// form has no frame. Without a window manager the form draws that frame itself, so
// it reports exactly its stored bounds and the client area has exactly the assumed
// size; with a window manager the manager's frame is used and the client size kept.
//
// Handle is the client area's window (children are made in it); FrameHandle is the
// top-level window. A bsNone form whose bounds are exactly a monitor's is a full-
// screen window: the window manager is asked to show it so (above its panels).
// Keys that reach the frame itself (no control has the focus) go to the form.
// Forms start hidden (Visible false); Close asks OnCloseQuery,
// raises OnClose with a close action (caHide by default) and then hides the form,
// or ends the application when it is the main form.
#pragma once

#include "WinControl.h"

#include <memory>

class QMenuBar;

namespace vantaro {

class FormCaptionBar;
class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter
};

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Frame sizes the stored layouts assume.
    static constexpr int kFrameSide = 4;
    static constexpr int kFrameTop = 30;
    static constexpr int kMenuBarHeight = 20;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int Value) override;
    void SetClientHeight(int Value) override;

    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    // Whether the form's KeyDown / KeyUp see its controls' keys before they do.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }

    HWND FrameHandle();

    // Makes the form visible and brings it to the front.
    void Show();
    void Hide() { SetVisible(false); }
    void Close();
    // Whether the form may close: OnCloseQuery's answer (true when unassigned).
    virtual bool CloseQuery();
    // Frees the form once the messages being handled are done.
    void Release();

    void SetOnClose(TCloseEvent Value) { FOnClose = std::move(Value); }
    void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = std::move(Value); }
    void SetOnShow(TNotifyEvent Value) { FOnShow = std::move(Value); }
    void SetOnHide(TNotifyEvent Value) { FOnHide = std::move(Value); }
    const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }

    void SetParent(TWinControl* AParent) override;
    void Loaded() override;

protected:
    bool IsTopLevel() const override { return true; }
    HWND CreateWindowHandle(HWND ParentHandle) override;
    void HandleCreated() override;
    void BoundsChanged(bool SizeChanged) override;
    void VisibleChanged() override;
    void CaptionChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoClose(TCloseAction& Action);

private:
    struct Frame {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // The non-client sizes the layout assumes (caption, border, menu bar).
    Frame NonClient() const;
    bool DrawsOwnFrame() const;
    void PlaceFrame();
    void RebuildMenuBar();
    LRESULT FrameWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void FrameMessage(TMessage& Message);
    void PaintFrame();
    void FrameMovedOrSized();
    bool CoversAMonitor() const;
    void ApplyFullScreenState();

    HWND FFrame = nullptr;
    std::unique_ptr<FormCaptionBar> FCaptionBar;  // while the form draws its own frame
    QMenuBar* FMenuBar = nullptr;
    TMainMenu* FMenu = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TDefaultMonitor FDefaultMonitor = dmActiveForm;
    TPosition FPosition = poDesigned;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    bool FKeyPreview = false;
    bool FPlacing = false;
    TCloseEvent FOnClose;
    TCloseQueryEvent FOnCloseQuery;
    TNotifyEvent FOnShow, FOnHide;
};

}  // namespace vantaro
