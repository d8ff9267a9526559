/*
 * Backs the control with a QPushButton, whose clicked signal is passed to Click inside
 * GuardedCall.
 */
#include "Button.h"

#include "platform/win/windows/WindowWidgets.h"

#include <QPushButton>

namespace vantaro {

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents, csSetCaption});
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

HWND TButton::CreateWindowHandle(HWND ParentHandle) {
    auto* button = new QPushButton(QString::fromStdString(Caption()));
    QObject::connect(button, &QPushButton::clicked, [this] { GuardedCall(this, [this] { Click(); }); });
    return AdoptWidget(button, ParentHandle);
}

void TButton::CaptionChanged() {
    // A caption set while there is no push button is not lost, since CreateWindowHandle reads
    // Caption() when it makes one.
    if (auto* button = qobject_cast<QPushButton*>(WidgetFromHandle(FHandle)))
        button->setText(QString::fromStdString(Caption()));
}

}  // namespace vantaro
