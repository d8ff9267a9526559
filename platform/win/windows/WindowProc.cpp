/*
 * Supplies the default answer to window messages and the calls that read, replace and invoke a
 * window's procedure. CallWindowProc is the switch between the two: a procedure that is set gets
 * the message, an empty one means DefWindowProc. The default handling may send further messages,
 * turning a right click or the Menu key into WM_CONTEXTMENU, and passes that message and the
 * screen-saver request up from child to parent until a window handles it or the top is reached.
 * What happens to an unclaimed screen-saver request is one action shared by the whole process.
 */
#include "platform/win/windows/WindowProc.h"

#include "platform/win/painting/Gdi.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/handles/WindowTable.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"
#include "platform/win/input/CursorShapes.h"
#include "platform/win/input/Keys.h"

#include <QCursor>

#include <utility>

namespace vantaro {

namespace {

// Messages sent to a window without a procedure get the default handling.
const bool defaultProcedureSet = (SetDefaultProcedure(&DefWindowProc), true);

// Kept inside a function so that it is built on first use, even by code that runs during static
// initialization. Empty means the request is simply answered with 0.
std::function<void()>& ScreenSaveDefault() {
    static std::function<void()> action;
    return action;
}

LRESULT EraseBackground(HWND hwnd, HDC hdc) {
    const COLORREF background = GetWindowBackground(hwnd);
    // Returning 0 reports that nothing was erased, either because the window has no background
    // colour or because there is no DC to fill.
    if (background == CLR_NONE || !hdc) return 0;
    HBRUSH brush = CreateSolidBrush(background);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);  // the DC's clip keeps it to the update area
    DeleteObject(brush);
    return 1;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return 0;
    switch (msg) {
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair runs even though nothing is drawn between them, and EndPaint is called only
        // when BeginPaint succeeded.
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        // The record may be gone after this call, so nothing here may use it again.
        DestroyWindow(hwnd);
        return 0;
    case WM_SETREDRAW:  // off: neither the window nor its children are painted until on again
        if (record->widget) record->widget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_SETCURSOR:
        if (record->widget) {
            const CursorShape shape = GetWindowCursor(hwnd);
            if (shape == CursorShape::Arrow)
                record->widget->unsetCursor();
            else
                record->widget->setCursor(QtCursorShape(shape));
        }
        return 1;
    case WM_RBUTTONUP: {
        // The message carries client coordinates in two signed halves; WM_CONTEXTMENU carries
        // screen coordinates, hence the conversion before they are packed again.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_KEYUP:  // the Menu key asks for the context menu of the window with the focus
        // An lParam of -1 tells the receiver that the menu was asked for by keyboard, so there is
        // no mouse position.
        if (wParam == VK_APPS)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
        return 0;
    case WM_CONTEXTMENU: {
        HWND parent = GetParent(hwnd);
        // wParam goes up unchanged, so an ancestor that handles the message still learns which
        // window was clicked. A window without WS_CHILD ends the climb, even if it has an owner.
        if (parent && (record->style & WS_CHILD)) return SendMessage(parent, msg, wParam, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of its number, so 0xF142 still
        // matches SC_SCREENSAVE, 0xF140.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) {
            HWND parent = GetParent(hwnd);
            if (parent && (record->style & WS_CHILD)) return SendMessage(parent, msg, wParam, lParam);
            if (ScreenSaveDefault()) ScreenSaveDefault()();  // the saver may start
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        return 0;
    }
}

void SetScreenSaveDefault(std::function<void()> action) { ScreenSaveDefault() = std::move(action); }

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->kind == WindowKind::Desktop) return {};
    // The former procedure goes back to the caller, who can pass on unhandled messages to it with
    // CallWindowProc. That works for an empty one too, since it leads to DefWindowProc.
    return std::exchange(record->proc, std::move(proc));
}

WNDPROC GetWindowProc(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? record->proc : WNDPROC{};
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace vantaro
