/*
 * Reads and changes what a window is through its handle, splitting the state between the window
 * record and the Qt widget. The record keeps style bits, caption, class name, user data and id,
 * while shown, enabled and focus state are taken from the widget. Each call looks the record up
 * afresh, so a stale handle ends in a zero, empty or default result. Cursor shapes live in a
 * separate per-window store, which the default window procedure reads back through
 * GetWindowCursor.
 */
#include "platform/win/windows/WindowAttributes.h"

#include "platform/win/input/CursorShapes.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowStyling.h"
#include "platform/win/handles/PerWindow.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

// Cuts the text to fit and always ends it with a NUL when there is room for one. With maxCount 5,
// "Window" becomes "Wind" and the result is 4; with maxCount 1 only the NUL is written and the
// result is 0.
int CopyOut(const std::string& text, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    int n = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Applies a new GWL_STYLE value to what the window is.
void ApplyStyle(WindowRecord& record, DWORD style) {
    // With a widget, these two bits are carried by the widget itself, so the record does not keep
    // a second copy that could disagree with it.
    DWORD kept = style & ~(WS_VISIBLE | WS_DISABLED);
    record.style = kept;
    QWidget* w = record.widget;
    if (!w) {
        // Without a widget nothing else can hold the shown and disabled bits, so the record keeps
        // the whole value.
        record.style = style;
        return;
    }
    ApplyWindowStyles(record, w->parentWidget());
    w->setEnabled(!(style & WS_DISABLED));
    bool visible = style & WS_VISIBLE;
    // isHidden() tells the window's own state whatever its ancestors do, so a child already shown
    // inside a hidden parent is not shown a second time.
    if (visible != !w->isHidden()) w->setVisible(visible);
}

}  // namespace

LONG GetWindowLong(HWND hwnd, int index) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(CurrentStyle(*record));
    case GWL_EXSTYLE: return static_cast<LONG>(record->exStyle);
    // This slot and the id pass through LONG here; GetWindowLongPtr returns them at their full
    // width.
    case GWLP_USERDATA: return static_cast<LONG>(record->userData);
    case GWLP_ID: return static_cast<LONG>(record->id);
    default: return 0;
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->kind == WindowKind::Desktop) return 0;
    // Read before the switch, since the cases below overwrite it. An unknown index changes nothing
    // and gives 0.
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        ApplyStyle(*record, static_cast<DWORD>(value));
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        if (record->widget) ApplyWindowStyles(*record, record->widget->parentWidget());
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    case GWLP_ID:
        record->id = value;
        break;
    default:
        return 0;
    }
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return 0;
    if (index == GWLP_USERDATA) return record->userData;
    if (index == GWLP_ID) return record->id;
    return GetWindowLong(hwnd, index);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->kind == WindowKind::Desktop) return 0;
    // The two pointer-sized slots are exchanged here directly, because going through SetWindowLong
    // would squeeze the value into a LONG. The other indexes hold style bits and take that path.
    if (index == GWLP_USERDATA) return std::exchange(record->userData, value);
    if (index == GWLP_ID) return std::exchange(record->id, value);
    return SetWindowLong(hwnd, index, static_cast<LONG>(value));
}

BOOL SetWindowText(HWND hwnd, const std::string& text) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->kind == WindowKind::Desktop) return FALSE;
    // The record keeps the caption for every kind of window, and GetWindowText reads it from
    // there; only a top-level widget also has a title to update.
    record->caption = text;
    if (record->widget && record->widget->isWindow()) record->widget->setWindowTitle(QString::fromStdString(text));
    return TRUE;
}

std::string GetWindowText(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? record->caption : std::string();
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) { return CopyOut(GetWindowText(hwnd), buffer, maxCount); }

int GetClassName(HWND hwnd, char* buffer, int maxCount) { return CopyOut(GetClassName(hwnd), buffer, maxCount); }

std::string GetClassName(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? record->className : std::string();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return FALSE;
    BOOL wasDisabled = record->widget->isEnabled() ? FALSE : TRUE;
    record->widget->setEnabled(enable != FALSE);
    // Sent only on a real change: wasDisabled 1 with enable TRUE matches and sends, wasDisabled 1
    // with enable FALSE does not. The handle is looked up again because setEnabled delivers events
    // whose handlers may destroy the window.
    if (wasDisabled == (enable != FALSE) && FindWindowRecord(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    return record && record->widget && record->widget->isEnabled() ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    // Asked before the focus moves, otherwise the window itself could be reported as the previous
    // holder.
    HWND previous = GetFocus();
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return nullptr;
    record->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    // The focus may sit on an inner widget without a handle, so the walk goes up to the nearest
    // ancestor that has one.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (HWND h = HandleFromWidget(w)) return h;
    return nullptr;
}

namespace {

// The shape each window asked for; Arrow for a window that never did.
PerWindow<CursorShape>& Cursors() {
    // Allocated once and never deleted, so it stays usable while other static objects are torn
    // down at exit.
    static PerWindow<CursorShape>& cursors = *new PerWindow<CursorShape>;
    return cursors;
}

}  // namespace

BOOL SetWindowCursor(HWND hwnd, CursorShape shape) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return FALSE;
    // Remembered as well as applied, because the default handling of WM_SETCURSOR puts this stored
    // shape on the widget again.
    Cursors().Get(hwnd) = shape;
    // Arrow removes the widget's own cursor rather than setting one, so Qt falls back to the
    // cursor of the parent widget.
    if (shape == CursorShape::Arrow)
        record->widget->unsetCursor();
    else
        record->widget->setCursor(QtCursorShape(shape));
    return TRUE;
}

CursorShape GetWindowCursor(HWND hwnd) {
    // Checking the handle first makes a stale one give Arrow, whatever the store holds.
    if (!FindWindowRecord(hwnd)) return CursorShape::Arrow;
    const CursorShape* shape = Cursors().Find(hwnd);
    return shape ? *shape : CursorShape::Arrow;
}

}  // namespace vantaro

namespace vantaro {

BOOL SetWindowFullScreenState(HWND hwnd, BOOL fullScreen) {
    QWidget* w = WidgetFromHandle(hwnd);
    if (!w || !w->isWindow()) return FALSE;
    const Qt::WindowStates state = w->windowState();
    // Only the full-screen bit changes; a maximized window keeps its maximized bit while full
    // screen and after it.
    const Qt::WindowStates wanted = fullScreen ? (state | Qt::WindowFullScreen) : (state & ~Qt::WindowFullScreen);
    if (wanted == state) return TRUE;
    // Qt keeps the geometry it had for a later return from full screen; ours is the
    // form's own, so it is put back as it was.
    const QRect geometry = w->geometry();
    w->setWindowState(wanted);
    if (!fullScreen) w->setGeometry(geometry);
    return TRUE;
}

}  // namespace vantaro
