/*
 * Builds a fresh Qt menu from the item tree for each showing and keeps it as a member, because
 * popup returns while the menu is still open.
 */
#include "PopupMenu.h"

#include "platform/win/loop/Gui.h"

#include <QMenu>

namespace vantaro {

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() { BeginDestruction(); }

void TPopupMenu::Popup(int X, int Y) {
    // Runs before the build, so items the handler changes appear in this showing.
    if (FOnPopup) FOnPopup(this);
    EnsureGui();
    FQtMenu = std::make_unique<QMenu>();
    Items()->BuildQtMenu(*FQtMenu);
    FQtMenu->popup(QPoint(X, Y));
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    // Keeps the pointer from dangling once the component is gone.
    if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
    TMenu::Notification(AComponent, Operation);
}

}  // namespace vantaro
