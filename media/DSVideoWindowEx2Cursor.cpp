// TDSVideoWindowEx2: hiding the mouse cursor over the picture after a while
// without mouse activity, and bringing it back on the next move or click.
//
// With the overlay active the control's own Cursor is switched to crNone (the
// control covers the picture); without it the renderer's window shows the picture
// and its cursor is hidden through IVideoWindow. In full screen the mouse handlers
// work with screen positions, so OnMouseDown/Move/Up receive those.
#include "DSVideoWindowEx2.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Mouse.h"
#include "platform/win/input/Cursor.h"
#include "platform/win/system/TickCount.h"

namespace vantaro {

namespace {

bool SamePoint(const TPoint& A, const TPoint& B) { return A.x == B.x && A.y == B.y; }

// Moving the pointer onto itself makes the system apply a new cursor state now.
void NudgeCursor() {
    POINT p{};
    GetCursorPos(&p);
    SetCursorPos(p.x, p.y);
}

}  // namespace

std::shared_ptr<bool> TDSVideoWindowEx2::InitWindowSide() {
    auto token = std::make_shared<bool>(true);
    if (ComponentState().Contains(csDesigning) || !Application) return token;
    // The application keeps calling the handler after the control has gone; the
    // weak token turns those calls into no-ops instead of calls into freed memory.
    std::weak_ptr<bool> alive = token;
    Application->SetOnIdle([this, alive](TObject* Sender, bool& Done) {
        if (alive.expired()) {
            Done = true;
            return;
        }
        MyIdleHandler(Sender, Done);
    });
    return token;
}

void TDSVideoWindowEx2::MyIdleHandler(TObject* /*Sender*/, bool& Done) {
    Done = true;
    if (FAutoHideCursor == 0 || ComponentState().Contains(csDesigning)) return;
    const DWORD elapsed = GetTickCount() - FLastActivity;  // wraps like the count
    if (elapsed < static_cast<DWORD>(FAutoHideCursor)) return;
    if (!FVideoWindow) return;
    if (FOverlayActive) {
        if (Cursor() == crNone) return;
        FSavedCursor = Cursor();
        SetCursor(crNone);
    } else {
        FVideoWindow->IsCursorHidden(&FCursorHidden);
        if (FCursorHidden != OAFALSE) return;
        FVideoWindow->HideCursor(OATRUE);
        FCursorHidden = OATRUE;
    }
    NudgeCursor();
    if (FOnCursorShowHide) FOnCursorShowHide(this, false);
}

// Shows a cursor the idle handler hid; whether there was one to show.
bool TDSVideoWindowEx2::UnhideCursor() {
    if (!FVideoWindow) return false;
    if (FOverlayActive) {
        if (Cursor() != crNone) return false;
        SetCursor(FSavedCursor);
        return true;
    }
    FVideoWindow->IsCursorHidden(&FCursorHidden);
    if (FCursorHidden == OAFALSE) return false;
    FVideoWindow->HideCursor(OAFALSE);
    FCursorHidden = OAFALSE;
    return true;
}

void TDSVideoWindowEx2::MouseMove(TShiftState Shift, int X, int Y) {
    const TPoint P = FFullScreen ? Mouse->CursorPos() : Point(X, Y);
    // A move to where the mouse already was (the nudge) is no activity.
    if (!SamePoint(P, FLastMousePos)) {
        FLastMousePos = P;
        FLastActivity = GetTickCount();
        if (UnhideCursor() && FOnCursorShowHide) FOnCursorShowHide(this, true);
    }
    TCustomControl::MouseMove(Shift, P.x, P.y);
}

// A click restarts the idle time only when it brings a hidden cursor back.
void TDSVideoWindowEx2::ShowCursorOnClick(TPoint P) {
    if (!UnhideCursor()) return;
    FLastMousePos = P;
    FLastActivity = GetTickCount();
    if (FOnCursorShowHide) FOnCursorShowHide(this, true);
}

void TDSVideoWindowEx2::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TPoint P = FFullScreen ? Mouse->CursorPos() : Point(X, Y);
    ShowCursorOnClick(P);
    TCustomControl::MouseDown(Button, Shift, P.x, P.y);
}

void TDSVideoWindowEx2::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TPoint P = FFullScreen ? Mouse->CursorPos() : Point(X, Y);
    ShowCursorOnClick(P);
    TCustomControl::MouseUp(Button, Shift, P.x, P.y);
}

}  // namespace vantaro
