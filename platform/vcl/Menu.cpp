/*
 * Owns a menu's root item and reports changes through OnChange, except during loading or
 * destruction.
 */
#include "Menu.h"

namespace vantaro {

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
    BeginDestruction();
    // Deleting the root removes its sub-items, and each removal would call OnChange again.
    FOnChange = nullptr;
    delete FItems;
}

void TMenu::Changed() {
    if (FOnChange && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) FOnChange();
}

}  // namespace vantaro
