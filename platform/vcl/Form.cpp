#include "Form.h"

#include "Application.h"
#include "Exception.h"
#include "FormFrame.h"
#include "MainMenu.h"
#include "WindowManager.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <set>

namespace vantaro {

namespace {

// Forms alive now, so that a queued Release never frees one twice.
std::set<TForm*>& LiveForms() {
    static std::set<TForm*> forms;
    return forms;
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    LiveForms().insert(this);
    // No window exists yet; CreateWindowHandle and HandleCreated hand these values to the windows
    // later.
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
    BeginDestruction();
    LiveForms().erase(this);
    // The menu's callback captures this form, so it must go before the form does.
    if (FMenu) FMenu->SetOnChange(nullptr);
    HWND frame = FFrame;
    // With FFrame cleared first, messages sent while the frame is destroyed get default handling
    // in FrameWndProc and no longer reach FrameMessage. The menu bar is a Qt child of the frame's
    // widget and goes with it, so only the pointer is dropped here.
    FFrame = nullptr;
    FMenuBar = nullptr;
    FCaptionBar.reset();
    DestroyHandle();
    if (frame) DestroyWindow(frame);
}

// Gives the assumed sizes even when a window manager draws the real frame, so the client size
// comes out the same either way. The menu bar is not part of the result; callers add it
// themselves.
TForm::Frame TForm::NonClient() const {
    Frame f;
    if (FBorderStyle != bsNone) f = Frame{kFrameSide, kFrameTop, kFrameSide, kFrameSide};
    return f;
}

bool TForm::DrawsOwnFrame() const { return FBorderStyle != bsNone && !WindowManagerPresent(); }

int TForm::ClientWidth() const {
    Frame f = NonClient();
    return std::max(0, Width() - f.left - f.right);
}

// A bordered form 240 high with a menu has 240 - 30 - 4 - 20 = 186 left. Forms smaller than their
// frame give 0, not a negative size.
int TForm::ClientHeight() const {
    Frame f = NonClient();
    return std::max(0, Height() - f.top - f.bottom - (FMenu ? kMenuBarHeight : 0));
}

void TForm::SetClientWidth(int Value) {
    Frame f = NonClient();
    SetWidth(Value + f.left + f.right);
}

// Counts with the border style and menu of this moment: 200 with both gives a Height of 254. A
// menu set afterwards leaves Height alone and takes its 20 pixels from the client area.
void TForm::SetClientHeight(int Value) {
    Frame f = NonClient();
    SetHeight(Value + f.top + f.bottom + (FMenu ? kMenuBarHeight : 0));
}

HWND TForm::FrameHandle() {
    HandleNeeded();
    return FFrame;
}

// Null is accepted and changes nothing.
void TForm::SetParent(TWinControl* AParent) {
    if (AParent) throw Exception("A form cannot be placed inside another control");
}

HWND TForm::CreateWindowHandle(HWND /*ParentHandle*/) {
    bool frameless = FBorderStyle == bsNone || DrawsOwnFrame();
    DWORD style = WS_POPUP;
    if (!frameless)
        style = (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) ? WS_OVERLAPPEDWINDOW
                                                                              : (WS_CAPTION | WS_SYSMENU);
    DWORD exStyle = FFormStyle == fsStayOnTop ? WS_EX_TOPMOST : 0;
    int menu = FMenu ? kMenuBarHeight : 0;
    // A window manager adds its frame around the size asked for, so it is given the inner size:
    // 320 by 240 without a menu becomes 312 by 206. In the frameless cases the window is the whole
    // outer rectangle.
    int w = frameless ? Width() : ClientWidth();
    int h = frameless ? Height() : ClientHeight() + menu;
    // Messages that arrive during this call find FFrame still unset and get default handling.
    FFrame = CreateWindowEx(exStyle, "TFormFrame", Caption(), style, Left(), Top(), w, h, nullptr,
                            [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return FrameWndProc(hw, m, wp, lp); });
    if (!FFrame) return nullptr;
    Frame f = DrawsOwnFrame() ? NonClient() : Frame{};
    HWND client = CreateWindowEx(0, ClassName(), "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, f.left, f.top + menu,
                                 ClientWidth(), ClientHeight(), FFrame, MakeWndProc());
    // Without a client window the frame is of no use, so creation fails as a whole and leaves no
    // frame behind.
    if (!client) {
        DestroyWindow(FFrame);
        FFrame = nullptr;
    }
    return client;
}

void TForm::HandleCreated() {
    SetWindowBackground(FFrame, GetSysColor(COLOR_BTNFACE));
    SetWindowBackground(FHandle, ColorToRGB(Color()));
    SetWindowCursor(FHandle, CursorToShape(Cursor()));
    // The menu bar has to exist before PlaceFrame, which gives it its geometry.
    RebuildMenuBar();
    PlaceFrame();
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i))) w->HandleNeeded();
    // Comes last, so the frame appears with its children already made. While the form is loading,
    // showing is left to Loaded.
    if (Visible() && !ComponentState().Contains(csLoading)) ShowWindow(FFrame, SW_SHOW);
}

void TForm::PlaceFrame() {
    if (!FFrame || !FHandle) return;
    QWidget* frame = WidgetFromHandle(FFrame);
    if (!frame) return;
    // The move and the resize below can each send WM_MOVE or WM_SIZE. Handled between the two
    // steps, such a message would store the new position with the old size.
    FPlacing = true;
    bool frameless = FBorderStyle == bsNone || DrawsOwnFrame();
    int menu = FMenu ? kMenuBarHeight : 0;
    Frame f = DrawsOwnFrame() ? NonClient() : Frame{};
    frame->move(Left(), Top());
    frame->resize(frameless ? Width() : ClientWidth(), frameless ? Height() : ClientHeight() + menu);
    // With its own frame and a menu, a form has the menu bar at (4, 30) and the client window at
    // (4, 50); under a window manager these are (0, 0) and (0, 20).
    if (FMenuBar) FMenuBar->setGeometry(f.left, f.top, ClientWidth(), menu);
    SetWindowPos(FHandle, nullptr, f.left, f.top + menu, ClientWidth(), ClientHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The bar's window can go while its object stays, hence the Alive test. A bar no longer wanted
    // is kept and hidden by Place.
    if (DrawsOwnFrame() && !(FCaptionBar && FCaptionBar->Alive())) FCaptionBar = std::make_unique<FormCaptionBar>(FFrame);
    if (FCaptionBar) {
        FCaptionBar->SetText(Caption());
        FCaptionBar->Place(Width(), kFrameSide, kFrameTop, DrawsOwnFrame());
    }
    if (DrawsOwnFrame()) InvalidateRect(FFrame, nullptr, FALSE);
    FPlacing = false;
}

void TForm::RebuildMenuBar() {
    QWidget* frame = FFrame ? WidgetFromHandle(FFrame) : nullptr;
    // Also the way a removed menu takes its bar away; deleting a null bar does nothing.
    if (!frame || !FMenu) {
        delete FMenuBar;
        FMenuBar = nullptr;
        return;
    }
    if (!FMenuBar) FMenuBar = new QMenuBar(frame);
    FMenuBar->clear();
    TMenuItem* root = FMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        QString text = QString::fromStdString(item->Caption());
        if (item->Count() > 0) {
            QMenu* sub = FMenuBar->addMenu(text);
            sub->setEnabled(item->Enabled());
            item->BuildQtMenu(*sub);
        } else {
            QAction* action = FMenuBar->addAction(text);
            action->setEnabled(item->Enabled());
            // The action holds the bare item pointer, so the item must still exist when the action
            // is triggered.
            QObject::connect(action, &QAction::triggered, [item] { GuardedCall(item, [item] { item->Click(); }); });
        }
    }
    FMenuBar->show();
}

void TForm::SetMenu(TMainMenu* Value) {
    if (Value == FMenu) return;
    // The old menu is cut off first, so that its later changes or its end no longer reach this
    // form.
    if (FMenu) {
        FMenu->SetOnChange(nullptr);
        FMenu->RemoveFreeNotification(this);
    }
    FMenu = Value;
    if (FMenu) {
        // Lets Notification clear FMenu if the menu is destroyed before the form.
        FMenu->FreeNotification(this);
        FMenu->SetOnChange([this] { RebuildMenuBar(); });
    }
    RebuildMenuBar();
    PlaceFrame();
    Realign();
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == FMenu && FMenu) {
        // Cleared before the rebuild, so RebuildMenuBar removes the bar and does not read the
        // items of a menu being destroyed. A form that is itself being destroyed skips the
        // rebuild.
        FMenu = nullptr;
        if (!ComponentState().Contains(csDestroying)) {
            RebuildMenuBar();
            PlaceFrame();
            Realign();
        }
    }
    TWinControl::Notification(AComponent, Operation);
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    if (FFrame) {
        bool frameless = FBorderStyle == bsNone || DrawsOwnFrame();
        // This replaces the whole style, so the visible bit of a shown frame has to be carried
        // over. The outer bounds stay: a 320 by 240 form going to bsNone gets a client area of 320
        // by 240.
        SetWindowLong(FFrame, GWL_STYLE,
                      static_cast<LONG>((frameless ? WS_POPUP : WS_OVERLAPPEDWINDOW) |
                                        (IsWindowVisible(FFrame) ? WS_VISIBLE : 0)));
        PlaceFrame();
        Realign();
    }
}

void TForm::SetFormStyle(TFormStyle Value) {
    if (Value == FFormStyle) return;
    FFormStyle = Value;
    // Before the frame exists the value is only stored; CreateWindowHandle turns it into
    // WS_EX_TOPMOST.
    if (FFrame)
        SetWindowPos(FFrame, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TForm::CoversAMonitor() const {
    for (int i = 0; i < GetMonitorCount(); ++i) {
        MONITORINFO info;
        if (!GetMonitorInfo(GetMonitorAt(i), &info)) continue;
        const RECT& m = info.rcMonitor;
        // All four must match exactly. For a monitor spanning 1920 to 3840 across, Left must be
        // 1920 and Width 1920; one pixel off does not count.
        if (Left() == m.left && Top() == m.top && Width() == m.right - m.left && Height() == m.bottom - m.top)
            return true;
    }
    return false;
}

void TForm::ApplyFullScreenState() {
    if (FFrame && FBorderStyle == bsNone) SetWindowFullScreenState(FFrame, CoversAMonitor());
}

// A hidden form skips the full-screen request, which VisibleChanged makes when the form is shown.
void TForm::BoundsChanged(bool SizeChanged) {
    PlaceFrame();
    if (Visible()) ApplyFullScreenState();
    if (SizeChanged) Realign();
}

void TForm::VisibleChanged() {
    if (ComponentState().Contains(csLoading)) return;
    if (Visible()) {
        HandleNeeded();
        PlaceFrame();
        ApplyFullScreenState();
        ShowWindow(FFrame, SW_SHOW);
        if (FOnShow) FOnShow(this);
    } else if (FFrame) {
        ShowWindow(FFrame, SW_HIDE);
        if (FOnHide) FOnHide(this);
    }
}

void TForm::CaptionChanged() {
    if (!FFrame) return;
    SetWindowText(FFrame, Caption());
    if (FCaptionBar) FCaptionBar->SetText(Caption());
}

void TForm::Show() {
    SetVisible(true);
    // Done apart from SetVisible so that a form already visible comes forward too.
    if (FFrame) SetWindowPos(FFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (FOnCloseQuery) FOnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& Action) {
    if (FOnClose) FOnClose(this, Action);
}

void TForm::Close() {
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // For the main form any action but caNone ends the application, caMinimize and caFree
    // included.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide:
            Hide();
            break;
        case caMinimize:
            if (FFrame) ShowWindow(FFrame, SW_MINIMIZE);
            break;
        case caFree:
            Release();
            break;
        default:
            break;
    }
}

void TForm::Release() {
    Hide();
    TForm* self = this;
    // Deletion waits for the event loop because Release can run inside the form's own message
    // handling, as it does when WM_CLOSE leads to caFree.
    QTimer::singleShot(0, [self] {
        if (LiveForms().count(self)) delete self;
    });
}

void TForm::Loaded() {
    TWinControl::Loaded();
    if (FMenu && FFrame) {
        RebuildMenuBar();
        PlaceFrame();
    }
    // VisibleChanged does nothing while csLoading is set, so it is called again here for a form
    // read as visible.
    if (Visible()) VisibleChanged();
}

LRESULT TForm::FrameWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    try {
        if (Wnd == FFrame)
            FrameMessage(m);
        else
            m.Result = DefWindowProc(Wnd, Msg, WParam, LParam);
    } catch (...) {
        HandleUncaughtException(this);
    }
    // Done after the message is handled, since FrameMessage still passes FFrame to DefWindowProc,
    // and outside the try so that an exception cannot skip it.
    if (Msg == WM_DESTROY && Wnd == FFrame) FFrame = nullptr;
    return m.Result;
}

void TForm::FrameMessage(TMessage& Message) {
    switch (Message.Msg) {
        case WM_CLOSE:
            Close();
            return;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (FHandle) {
                Message.Result = SendMessage(FHandle, Message.Msg, Message.WParam, Message.LParam);
                return;
            }
            break;
        case WM_SIZE:
        case WM_MOVE:
            if (!FPlacing && !ComponentState().Contains(csDestroying)) FrameMovedOrSized();
            break;
        case WM_ERASEBKGND:
            if (DrawsOwnFrame()) {
                Message.Result = 1;  // the paint covers the whole frame
                return;
            }
            break;
        case WM_PAINT:
            if (DrawsOwnFrame()) {
                PaintFrame();
                return;
            }
            break;
        default:
            break;
    }
    Message.Result = DefWindowProc(FFrame, Message.Msg, Message.WParam, Message.LParam);
}

void TForm::FrameMovedOrSized() {
    QWidget* frame = WidgetFromHandle(FFrame);
    if (!frame) return;
    bool frameless = FBorderStyle == bsNone || DrawsOwnFrame();
    // Adds the assumed frame back to a managed widget: 392 by 266 is stored as 400 by 300. A menu
    // bar lies inside the widget and is already counted.
    Frame f = NonClient();
    QPoint pos = frame->frameGeometry().topLeft();
    // Without our own frame the widget holds the menu bar and the client area.
    int w = frameless ? frame->width() : frame->width() + f.left + f.right;
    int h = frameless ? frame->height() : frame->height() + f.top + f.bottom;
    SetBounds(pos.x(), pos.y(), w, h);
}

void TForm::PaintFrame() {
    // PaintOwnFrame draws through GetDC, which does not clear the pending update as BeginPaint
    // would; without this WM_PAINT would keep coming.
    ValidateRect(FFrame, nullptr);
    PaintOwnFrame(FFrame, Width(), Height(), kFrameSide, kFrameTop);
}

}  // namespace vantaro
