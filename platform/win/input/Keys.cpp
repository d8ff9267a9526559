/*
 * Answers from the modifier state Qt queries at the time of the call, not from past key events.
 */
#include "platform/win/input/Keys.h"

#include "platform/win/loop/Gui.h"

#include <QGuiApplication>

namespace vantaro {

std::int16_t GetKeyState(int virtualKey) {
    // The query needs a GUI application; with none, or only a QCoreApplication, no key counts as
    // down.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (static_cast<WPARAM>(virtualKey)) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: break;
    }
    // As a signed 16-bit value this is -32768, so a test for a negative result works too.
    return down ? static_cast<std::int16_t>(0x8000) : 0;
}

}  // namespace vantaro
