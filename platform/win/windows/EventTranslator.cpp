/*
 * Sees a widget's events before the widget does, finds its window record through the handle kept
 * on the widget, and passes them on as messages. The result of eventFilter decides whether the
 * widget still gets the event: false lets it through, true ends it here, as for a key the
 * procedure took, a drag over an accepting window or a close. A procedure may destroy its window
 * while handling a message, so the record is read only before the first message goes out.
 */
#include "platform/win/windows/EventTranslator.h"

#include "platform/win/input/DropFiles.h"
#include "platform/win/input/KeyMap.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/handles/WindowTable.h"
#include "platform/win/painting/WindowSurface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace vantaro {

namespace {

WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

UINT ButtonMessage(Qt::MouseButton button, QEvent::Type type) {
    // A button's down, up and double-click messages are numbered consecutively: a right release is
    // WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP.
    int row = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + static_cast<UINT>(row);
    case Qt::RightButton: return WM_RBUTTONDOWN + static_cast<UINT>(row);
    case Qt::MiddleButton: return WM_MBUTTONDOWN + static_cast<UINT>(row);
    // Other buttons have no message; TranslateMouse sends nothing on WM_NULL.
    default: return WM_NULL;
    }
}

LPARAM Point(QPointF p) { return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y())); }

void TranslateMouse(HWND hwnd, QMouseEvent* e) {
    // Qt reports the buttons as they are after the event: a left press carries MK_LBUTTON, a left
    // release does not.
    WPARAM state = KeyState(e->buttons(), e->modifiers());
    if (e->type() == QEvent::MouseMove) {
        SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        SendMessage(hwnd, WM_MOUSEMOVE, state, Point(e->position()));
        return;
    }
    UINT msg = ButtonMessage(e->button(), e->type());
    if (msg != WM_NULL) SendMessage(hwnd, msg, state, Point(e->position()));
}

// Whether the program took the key: then the widget does not see it.
bool TranslateKey(HWND hwnd, QKeyEvent* e) {
    bool alt = e->modifiers() & Qt::AltModifier;
    WPARAM vk = VirtualKeyFromQtKey(e->key());
    if (e->type() == QEvent::KeyPress) {
        // The low bits hold a repeat count of 1; bit 30 says the key was already down, so a repeat
        // gives 0x40000001.
        LPARAM flags = 1 | (e->isAutoRepeat() ? (1 << 30) : 0);
        // A key taken here produces no WM_CHAR either. One without a virtual key skips this step
        // but can still deliver its text.
        if (vk && SendMessage(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags) != 0) return true;
        if (!alt)
            for (QChar c : e->text())
                if (FindWindowRecord(hwnd)) SendMessage(hwnd, WM_CHAR, c.unicode(), flags);
    } else if (vk) {
        return SendMessage(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u)) != 0;
    }
    return false;
}

// Drags over a window that accepts files; whether the event was the window's.
bool TranslateDrag(HWND hwnd, QEvent* event) {
    if (!AcceptsDroppedFiles(hwnd)) return false;
    auto* e = static_cast<QDropEvent*>(event);
    std::vector<std::string> files = e->mimeData() ? DroppedFiles(*e->mimeData()) : std::vector<std::string>{};
    if (files.empty()) {
        // Refused, yet still kept from the widget, which might otherwise accept it.
        e->ignore();
        return true;
    }
    e->acceptProposedAction();
    if (event->type() == QEvent::Drop) SendDroppedFiles(hwnd, std::move(files));
    return true;
}

void TranslateGeometry(HWND hwnd, WindowRecord& record, QEvent* event) {
    QWidget* w = record.widget;
    if (event->type() == QEvent::Resize) {
        if (record.IsHost())
            if (WindowSurface* paint = FindWindowSurface(hwnd)) {
                // The surface gets its new size before WM_SIZE, so a procedure that draws while
                // handling it finds the right dimensions.
                paint->ResizeSurface(w->width(), w->height());
                paint->Invalidate(QRegion(w->rect()), true);
            }
        WPARAM kind = w->isMaximized() ? SIZE_MAXIMIZED : w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(w->width(), w->height()));
    } else {
        // For a top-level window pos() would include the frame; WM_MOVE carries the client area's
        // corner.
        QPoint origin = w->isWindow() ? w->geometry().topLeft() : w->pos();
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x(), origin.y()));
    }
}

}  // namespace

EventTranslator* EventTranslator::Instance() {
    static EventTranslator* instance = [] {
        auto* translator = new EventTranslator;
        // The application owns the filter, so the first call belongs after its construction.
        translator->setParent(QCoreApplication::instance());
        return translator;
    }();
    return instance;
}

bool EventTranslator::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    HWND hwnd = HandleFromWidgetProperty(static_cast<QWidget*>(watched));
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->destroying) return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        TranslateGeometry(hwnd, *record, event);
        return false;
    case QEvent::Show:
        if (record->IsHost())
            if (WindowSurface* paint = FindWindowSurface(hwnd)) paint->Invalidate(QRegion(paint->ClientArea()), true);
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        return false;
    case QEvent::Hide:
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        TranslateMouse(hwnd, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // Unlike the other mouse messages, the wheel carries screen coordinates. The high word is
        // the signed turn: one notch towards the user is -120.
        QPoint global = e->globalPosition().toPoint();
        WPARAM state = KeyState(e->buttons(), e->modifiers());
        SendMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(state), e->angleDelta().y()),
                    MAKELPARAM(global.x(), global.y()));
        return false;
    }
    case QEvent::Leave:
        SendMessage(hwnd, WM_MOUSELEAVE, 0, 0);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The toolkit offers a key the focused widget leaves to its parents as well;
        // it is one key, and only the focused window gets it.
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focus = widget->window()->focusWidget();
        if (focus && focus != widget && widget->isAncestorOf(focus)) return false;
        return TranslateKey(hwnd, static_cast<QKeyEvent*>(event));
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return TranslateDrag(hwnd, event);
    case QEvent::FocusIn:
        SendMessage(hwnd, WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::FocusOut:
        SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::Close:
        // Qt reads the accepted flag to decide whether the widget closes; filtering the event
        // alone would leave it set.
        event->ignore();
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
}

}  // namespace vantaro
