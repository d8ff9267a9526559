/*
 * Keeps a tree of menu items and renders it into Qt menus. FItems links down and FParent up, and
 * Add and Remove change both sides together. Changes to the tree or to an item's look climb
 * through Changed to the root, whose TMenu, if there is one, is notified. BuildQtMenu recurses the
 * other way, and a triggered action comes back through Click.
 */
#include "MenuItem.h"

#include "Exception.h"
#include "Menu.h"
#include "WinControl.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace vantaro {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Children are detached, not deleted, so none is left with a parent pointer to a dead item.
TMenuItem::~TMenuItem() {
    BeginDestruction();
    while (!FItems.empty()) Remove(FItems.back());
    if (FParent) FParent->Remove(this);
}

void TMenuItem::SetCaption(const std::string& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    Changed();
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw Exception("Menu index out of range (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) {
    if (!Item || Item->FParent == this) return;
    // Walks from this item up to the root. If A holds B, adding A to B meets A on the second step
    // and throws, before A has left its old parent, so a refused Add changes nothing.
    for (TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw Exception("A menu item cannot contain itself");
    if (Item->FParent) Item->FParent->Remove(Item);
    FItems.push_back(Item);
    Item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    return root->FMenu;
}

void TMenuItem::Click() {
    if (FOnClick) FOnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* Value) {
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

TComponent* TMenuItem::GetParentComponent() const {
    // A top-level item's parent is the menu's root item, so the menu itself is reported in its
    // place.
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

void TMenuItem::Changed() {
    if (TMenu* menu = GetParentMenu()) menu->Changed();
}

void TMenuItem::BuildQtMenu(QMenu& Menu) {
    for (TMenuItem* item : FItems) {
        if (!item->Visible()) continue;
        if (item->Caption() == "-") {
            Menu.addSeparator();
            continue;
        }
        QString text = QString::fromStdString(item->Caption());
        // An item with children becomes a submenu, and its own Click is not connected.
        if (item->Count() > 0) {
            QMenu* sub = Menu.addMenu(text);
            sub->setEnabled(item->Enabled());
            item->BuildQtMenu(*sub);
        } else {
            QAction* action = Menu.addAction(text);
            action->setEnabled(item->Enabled());
            // Checkable has to be set first, because Qt ignores setChecked on an action that is
            // not checkable.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            // The connection keeps a plain pointer to the item, so the Qt menu must not be used
            // after the item is destroyed.
            QObject::connect(action, &QAction::triggered, [item] { GuardedCall(item, [item] { item->Click(); }); });
        }
    }
}

}  // namespace vantaro
