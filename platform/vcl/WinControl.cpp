#include "WinControl.h"

#include "Application.h"
#include "Exception.h"
#include "Form.h"
#include "PopupMenu.h"

#include "platform/win/input/Cursor.h"
#include "platform/win/input/DropFiles.h"
#include "platform/win/input/Keys.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QWidget>

#include <algorithm>

namespace vantaro {

// The callers here are inside a catch block, so the exception is still current while
// HandleException runs.
void HandleUncaughtException(TObject* Sender) { Application->HandleException(Sender); }

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    BeginDestruction();
    DestroyHandle();
    // Children owned elsewhere stay with their owners, without a parent.
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return FControls[static_cast<size_t>(Index)];
}

// Only links parent and child: no window is made and nothing is realigned. The list holds plain
// pointers, and a control inserted twice would be listed twice.
void TWinControl::InsertControl(TControl* AControl) {
    FControls.push_back(AControl);
    AControl->FParent = this;
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it != FControls.end()) FControls.erase(it);
    AControl->FParent = nullptr;
}

// Changes the stacking of windows only. The order in FControls, which Realign follows, stays as it
// was, and a control without a handle is left alone.
void TWinControl::BringChildToFront(TControl* AControl) {
    if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->FHandle)
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND TWinControl::Handle() {
    if (FHandle) return FHandle;
    if (ComponentState().Contains(csDestroying)) throw Exception("Control '" + Name() + "' is being destroyed");
    HWND parentHandle = nullptr;
    if (Parent()) {
        parentHandle = Parent()->ChildParentHandle();
        if (FHandle) return FHandle;  // made with the parent's children
    } else if (!IsTopLevel()) {
        throw Exception("Control '" + Name() + "' has no parent window");
    }
    FHandle = CreateWindowHandle(parentHandle);
    if (!FHandle) throw Exception("Cannot create the window of control '" + Name() + "'");
    HandleCreated();
    if (FOnDropFiles) DragAcceptFiles(FHandle, TRUE);
    if (ShowHint()) HintChanged();
    return FHandle;
}

DWORD TWinControl::WindowStyle() const { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }

HWND TWinControl::CreateWindowHandle(HWND ParentHandle) {
    return CreateWindowEx(0, ClassName(), Caption(), WindowStyle(), Left(), Top(), Width(), Height(), ParentHandle,
                          MakeWndProc());
}

// Takes over the widget: if no handle can be attached, it is deleted here and null is returned, so
// the caller must not touch it afterwards.
HWND TWinControl::AdoptWidget(QWidget* Widget, HWND ParentHandle) {
    Widget->setParent(WidgetFromHandle(ParentHandle));
    Widget->setGeometry(Left(), Top(), Width(), Height());
    // Stays hidden until HandleCreated has set colour, cursor and enabled state.
    Widget->hide();
    HWND h = AttachWidget(Widget, ClassName(), MakeWndProc());
    if (!h) delete Widget;
    return h;
}

void TWinControl::HandleCreated() {
    SetWindowBackground(FHandle, ColorToRGB(Color()));
    SetWindowCursor(FHandle, CursorToShape(Cursor()));
    if (!Enabled()) EnableWindow(FHandle, FALSE);
    // SW_SHOWNA shows the window without activating it, so making a handle does not take the focus
    // from another window.
    if (Visible()) ShowWindow(FHandle, SW_SHOWNA);
    // FHandle is set by now, so the children find their parent window ready. Each child's own
    // HandleCreated goes on to the next level down.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    HWND h = FHandle;
    // FHandle stays set during this call because DefaultHandler passes it on for messages that
    // arrive meanwhile. MainWndProc clears it after WM_DESTROY.
    DestroyWindow(h);
    FHandle = nullptr;
}

QWidget* TWinControl::ChildParentWidget() { return WidgetFromHandle(ChildParentHandle()); }

// The procedure captures this control, so the window must not outlive it; the destructor destroys
// the handle for that reason.
WNDPROC TWinControl::MakeWndProc() {
    return [this](HWND h, UINT m, WPARAM w, LPARAM l) { return MainWndProc(h, m, w, l); };
}

// Stops exceptions here so that they don't unwind through the windowing layer. The sender then
// gets whatever Result held at that point, 0 if nothing was set.
LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    try {
        WndProc(m);
    } catch (...) {
        HandleUncaughtException(this);
    }
    // Cleared only after WndProc has run, so its WM_DESTROY handling can still use the handle. The
    // comparison keeps a message for an earlier window from clearing the handle of a newer one.
    if (Msg == WM_DESTROY && Wnd == FHandle) FHandle = nullptr;
    return m.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

namespace {

TShiftState ShiftFromKeys(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    // Mouse messages carry no flag for Alt, so it is read from the keyboard; the 0x8000 bit means
    // the key is down.
    if (GetKeyState(VK_MENU) & 0x8000) s.Include(ssAlt);
    return s;
}

// Key messages don't carry the modifiers in WParam, so they are read from the keyboard. Mouse
// buttons are not reported here.
TShiftState ShiftNow() {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) & 0x8000) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) & 0x8000) s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) & 0x8000) s.Include(ssAlt);
    return s;
}

}  // namespace

void TWinControl::HandleMouse(TMessage& Message) {
    int x = GET_X_LPARAM(Message.LParam);
    int y = GET_Y_LPARAM(Message.LParam);
    TShiftState shift = ShiftFromKeys(Message.WParam);
    bool clicks = ControlStyle().Contains(csClickEvents);
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
            MouseMove(shift, x, y);
            break;
        case WM_LBUTTONDOWN:
            FClickPending = clicks;
            MouseDown(mbLeft, shift, x, y);
            break;
        // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
        // MouseDown is raised here as well. FClickPending is left unset, so the release that
        // follows raises no second Click.
        case WM_LBUTTONDBLCLK:
            if (ControlStyle().Contains(csDoubleClicks)) DblClick();
            MouseDown(mbLeft, shift + TShiftState{ssDouble}, x, y);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            MouseDown(mbRight, shift, x, y);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            MouseDown(mbMiddle, shift, x, y);
            break;
        case WM_LBUTTONUP: {
            // A click needs a press and a release inside the control. Coordinates are signed, and
            // the far edges are outside: at a width of 23, x = 22 counts, but x = 23 and x = -1 do
            // not.
            bool click = FClickPending && x >= 0 && y >= 0 && x < Width() && y < Height();
            // Reset before the handlers run, since they may process further messages themselves.
            FClickPending = false;
            MouseUp(mbLeft, shift, x, y);
            if (click) Click();
            break;
        }
        case WM_RBUTTONUP:
            MouseUp(mbRight, shift, x, y);
            break;
        case WM_MBUTTONUP:
            MouseUp(mbMiddle, shift, x, y);
            break;
        default:
            break;
    }
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            HandleMouse(Message);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            auto key = static_cast<unsigned short>(Message.WParam);
            const bool down = Message.Msg == WM_KEYDOWN;
            // A form with KeyPreview sees its controls' keys first.
            TForm* form = ParentForm();
            if (form && form != this && form->KeyPreview()) {
                if (down)
                    form->KeyDown(key, ShiftNow());
                else
                    form->KeyUp(key, ShiftNow());
            }
            if (key != 0) {
                if (down)
                    KeyDown(key, ShiftNow());
                else
                    KeyUp(key, ShiftNow());
            }
            if (key == 0) {  // handled: the windowing layer keeps it from the widget
                Message.Result = 1;
                return;
            }
            break;
        }
        case WM_MOUSEWHEEL: {
            TPoint at{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            if (DoMouseWheel(ShiftFromKeys(GET_KEYSTATE_WPARAM(Message.WParam)),
                             GET_WHEEL_DELTA_WPARAM(Message.WParam), at)) {
                Message.Result = 1;
                return;
            }
            break;
        }
        case WM_DROPFILES:
            if (FOnDropFiles) {
                FOnDropFiles(this, DragQueryFiles(reinterpret_cast<HDROP>(Message.WParam)));
                Message.Result = 0;
                return;
            }
            break;
        case WM_CONTEXTMENU:
            if (Message.Result != 0) return;  // handled by a subclass
            if (PopupMenu() && PopupMenu()->AutoPopup()) {
                TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
                if (Message.LParam == -1) GetCursorPos(&p);
                PopupMenu()->SetPopupComponent(this);
                PopupMenu()->Popup(p.x, p.y);
                Message.Result = 1;
                return;
            }
            break;
        default:
            break;
    }
    DefaultHandler(Message);
}

void TWinControl::HintChanged() {
    if (QWidget* widget = WidgetFromHandle(FHandle))
        widget->setToolTip(ShowHint() ? QString::fromStdString(Hint()) : QString());
}

TForm* TWinControl::ParentForm() {
    for (TWinControl* c = this; c; c = c->Parent())
        if (c->IsTopLevel()) return dynamic_cast<TForm*>(c);
    return nullptr;
}

void TWinControl::SetOnDropFiles(TDropFilesEvent Value) {
    FOnDropFiles = std::move(Value);
    if (FHandle) DragAcceptFiles(FHandle, FOnDropFiles ? TRUE : FALSE);
}

LRESULT TWinControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return SendMessage(Handle(), Msg, WParam, LParam);
}

void TWinControl::Realign() {
    // FAligning turns away calls that arrive while the children are being placed.
    if (FAligning || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    FAligning = true;
    TRect r = ClientRect();
    AdjustClientRect(r);
    // Each kind cuts its strip off what the earlier ones left, so top and bottom get the full
    // width and left and right only the height between them. In a 200 by 100 area, a top control
    // of height 20 and a left one of width 50 leave the client control 150 by 80 at (50, 20).
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (size_t i = 0; i < FControls.size(); ++i) {
            TControl* c = FControls[i];
            if (c->Align() != kind || !c->Visible()) continue;
            int w = r.right - r.left, h = r.bottom - r.top;
            switch (kind) {
                case alTop:
                    c->SetBounds(r.left, r.top, w, c->Height());
                    // The height is read after SetBounds, so the strip removed matches the size
                    // the control really has.
                    r.top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.left, r.bottom - c->Height(), w, c->Height());
                    r.bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.left, r.top, c->Width(), h);
                    r.left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.right - c->Width(), r.top, c->Width(), h);
                    r.right -= c->Width();
                    break;
                default:
                    // The rectangle is not reduced here, so several alClient controls all get the
                    // same place.
                    c->SetBounds(r.left, r.top, w, h);
                    break;
            }
        }
    }
    FAligning = false;
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (AParent == Parent()) return;
    DestroyHandle();
    TControl::SetParent(AParent);
    // Under a parent without a window nothing is made yet; the parent's HandleCreated does it
    // later.
    if (AParent && AParent->HandleAllocated() && !ComponentState().Contains(csDestroying)) HandleNeeded();
}

TPoint TWinControl::ClientToScreen(TPoint P) const {
    if (FHandle) {
        POINT p = P;
        // The qualified name selects the windowing layer's function; the plain name would find
        // this method.
        vantaro::ClientToScreen(FHandle, &p);
        return p;
    }
    return TControl::ClientToScreen(P);
}

void TWinControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

bool TWinControl::Showing() const { return FHandle && IsWindowVisible(FHandle); }

// Makes the window if there is none, and so throws in the same cases as Handle.
void TWinControl::SetFocus() { vantaro::SetFocus(Handle()); }

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::Loaded() {
    TControl::Loaded();
    // Calls to Realign made during loading returned early, so the children are placed here in one
    // pass.
    Realign();
}

void TWinControl::BoundsChanged(bool SizeChanged) {
    if (FHandle)
        SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // A plain move leaves the client size alone, and the children move with the window.
    if (SizeChanged) Realign();
}

void TWinControl::VisibleChanged() {
    if (FHandle) ShowWindow(FHandle, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::ColorChanged() {
    if (!FHandle) return;
    SetWindowBackground(FHandle, ColorToRGB(Color()));
    Invalidate();
}

void TWinControl::CursorChanged() {
    if (FHandle) SetWindowCursor(FHandle, CursorToShape(Cursor()));
}

void TWinControl::EnabledChanged() {
    if (FHandle) EnableWindow(FHandle, Enabled() ? TRUE : FALSE);
}

void TWinControl::CaptionChanged() {
    if (FHandle) SetWindowText(FHandle, Caption());
}

}  // namespace vantaro
