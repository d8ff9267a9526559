/*
 * Keeps the ownership tree of components and the two-way links between components that want to
 * hear of each other's removal. An owner's list and the FOwner of its members change together, in
 * Insert and Remove. A removal is broadcast first and unlinked after, so receivers can drop their
 * pointers while the component still exists. Destruction tells the subscribers first, then frees
 * the owned components, then leaves the owner.
 */
#include "Component.h"

#include "ClassRegistry.h"
#include "Exception.h"
#include "Identifiers.h"

#include <algorithm>

namespace vantaro {

TComponent::TComponent(TComponent* AOwner) {
    // At this point the new object is only a TComponent: its derived part is not built and it has
    // no name, yet the opInsert broadcast already goes out.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { BeginDestruction(); }

void TComponent::BeginDestruction() {
    // A separate flag is needed because DestroyComponents sets csDestroying on a component before
    // deleting it; testing that state here would skip the component's whole announcement.
    if (FDestructionBegun) return;
    FDestructionBegun = true;
    FComponentState.Include(csDestroying);
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // Drops the back link before the handler runs, so neither list still names the other side
        // by then.
        other->UnlinkFreeNotify(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value) {
    if (Value == FName) return;
    // Throws before FName is touched, so a refused name leaves the old one in place.
    ValidateName(Value);
    FName = Value;
}

void TComponent::ValidateName(const std::string& Value) const {
    if (Value.empty()) return;
    if (!IsValidIdent(Value)) throw Exception("'" + Value + "' is not a valid component name");
    if (FOwner) {
        TComponent* other = FOwner->FindComponent(Value);
        // The search ignores case, so renaming Edit1 to EDIT1 finds the component itself, which
        // must not count as a clash.
        if (other && other != this) throw Exception("A component named " + Value + " already exists");
    }
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // Checked before the old owner lets go, so a name clash throws with the ownership unchanged.
    if (!AComponent->FName.empty()) {
        TComponent* other = FindComponent(AComponent->FName);
        if (other) throw Exception("A component named " + AComponent->FName + " already exists");
    }
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    // Sent while AComponent is still in the list, so it hears of its own removal as well.
    Notification(AComponent, opRemove);
    // A root being destroyed has lost its derived part already; its fields go with it.
    if (FClassInfo && !FComponentState.Contains(csDestroying)) FClassInfo->ClearField(*this, *AComponent);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        c->FComponentState.Include(csDestroying);
        // Clears FOwner, so the destructor run by the delete below does not come back to this
        // owner to be removed again.
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Receivers may free components in reaction; walk by index and re-check the bounds.
    for (size_t i = FComponents.size(); i-- > 0;) {
        // With five components, if the call at index 4 frees two of them, the size is 3: index 3
        // is skipped and the walk goes on at 2.
        if (i >= FComponents.size()) continue;
        FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            // Makes the link mutual. The other side records this component and calls back here,
            // where the search above finds it already listed and the recursion ends.
            AComponent->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    UnlinkFreeNotify(AComponent);
    AComponent->UnlinkFreeNotify(this);
}

void TComponent::UnlinkFreeNotify(TComponent* AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetLoading(bool Value) {
    if (Value)
        FComponentState.Include(csLoading);
    else
        FComponentState.Exclude(csLoading);
}

void TComponent::SetParentComponent(TComponent* /*Value*/) {}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

}  // namespace vantaro
