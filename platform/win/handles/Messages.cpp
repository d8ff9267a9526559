/*
 * Delivers messages to window procedures, later through the dispatcher or at once. A posted
 * message ends up in SendMessage too, so the handle is checked when queued and again on delivery.
 */
#include "platform/win/handles/Messages.h"

#include "platform/win/handles/MessageDispatcher.h"
#include "platform/win/handles/WindowTable.h"

namespace vantaro {

namespace {

DefaultProcedure defaultProcedure = nullptr;  // set during static initialisation

}  // namespace

void SetDefaultProcedure(DefaultProcedure procedure) { defaultProcedure = procedure; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageDispatcher* dispatcher = MessageDispatcher::Instance();
    // The window may still go before delivery; TRUE promises only that the message was queued.
    if (!dispatcher || !WindowTable::Instance().Contains(hwnd)) return FALSE;
    return dispatcher->Post(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return 0;
    WNDPROC proc = record->proc;  // the procedure may replace itself or destroy the window
    if (proc) return proc(hwnd, msg, wParam, lParam);
    return defaultProcedure ? defaultProcedure(hwnd, msg, wParam, lParam) : 0;
}

}  // namespace vantaro
