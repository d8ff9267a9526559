// Where a widget keeps its handle: a dynamic property, so any Qt widget can carry one.
#pragma once

#include "platform/com/Types.h"

class QWidget;

namespace vantaro {

void SetWidgetHandleProperty(QWidget* widget, HWND hwnd);  // 0 clears it
HWND HandleFromWidgetProperty(const QWidget* widget);

}  // namespace vantaro
