/*
 * Notes a window's handle on its widget as a dynamic Qt property, so the handle can be found from
 * the widget alone.
 */
#include "platform/win/handles/WidgetHandle.h"

#include <QVariant>
#include <QWidget>

#include <cstdint>

namespace vantaro {

namespace {
constexpr const char* kProperty = "vantaroHandle";
}

void SetWidgetHandleProperty(QWidget* widget, HWND hwnd) {
    if (!widget) return;
    // A null handle stores an invalid QVariant, which removes the property; reading it then gives
    // null again.
    if (hwnd)
        widget->setProperty(kProperty, QVariant::fromValue<qulonglong>(reinterpret_cast<std::uintptr_t>(hwnd)));
    else
        widget->setProperty(kProperty, QVariant());
}

HWND HandleFromWidgetProperty(const QWidget* widget) {
    if (!widget) return nullptr;
    QVariant value = widget->property(kProperty);
    if (!value.isValid()) return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value.toULongLong()));
}

}  // namespace vantaro
