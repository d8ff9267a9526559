// Components: named objects with an owner. An owner frees the components it owns
// when it goes, and tells its components (and anyone who asked through
// FreeNotification) when one of them is removed, so that nobody keeps a pointer to a
// component that no longer exists.
//
// Destruction: a component announces its removal (csDestroying set, Notification
// opRemove to free-notification subscribers, its owned components destroyed, its
// owner and siblings notified) in BeginDestruction. ~TComponent calls it; a class whose
// destructor tears down state that notification receivers or owned components may
// still use calls BeginDestruction() first in its own destructor (it runs only once).
#pragma once

#include "Persistent.h"
#include "Set.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantaro {

class TClassInfo;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,       // being streamed in from a form resource; cleared by Loaded
    csReading,
    csWriting,
    csDestroying,    // destruction has begun
    csDesigning,     // being edited in a form designer
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
public:
    // Inserts the new component into AOwner's list (AOwner may be null).
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    const std::string& Name() const { return FName; }
    // An empty name or an identifier unique (ignoring case) among the owner's
    // components; anything else raises Exception.
    virtual void SetName(const std::string& Value);

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;  // Exception when out of range
    int ComponentIndex() const;               // position in the owner's list, -1 without owner

    TComponentState ComponentState() const { return FComponentState; }

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // The owned component with this name (ignoring case), or null.
    TComponent* FindComponent(std::string_view AName) const;

    // Ownership by hand: InsertComponent takes AComponent from its current owner.
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first.
    void DestroyComponents();

    // AComponent hears Notification(this, opRemove) when this component goes, and
    // this component hears of AComponent's removal likewise. Needless (and not
    // recorded) when both have the same owner, which tells its components anyway.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Called once streaming has assigned every property and resolved references.
    // The base clears csLoading; overrides call it.
    virtual void Loaded();

    // Streaming: a component nested inside another in a form resource is given the
    // enclosing one here (a control takes it as its Parent, a menu item joins its menu).
    virtual void SetParentComponent(TComponent* Value);
    virtual TComponent* GetParentComponent() const { return nullptr; }

    // Marks this component and the ones it owns as being designed (or not).
    void SetDesigning(bool Value, bool SetChildren = true);

    // The class record this component was made from by the registry (null when made
    // directly in code); used to clear the owner's published field on removal.
    const TClassInfo* StreamedClass() const { return FClassInfo; }
    void SetStreamedClass(const TClassInfo* Info) { FClassInfo = Info; }

    // For the streaming code: sets or clears csLoading without calling Loaded.
    void SetLoading(bool Value);

protected:
    // Sent to the owner (which passes it on to everything it owns) when a component is
    // inserted or removed, and to free-notification subscribers. Overrides forget
    // their pointers to a removed component, then call the base.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    // Announces the removal of this component (see the header comment). Idempotent.
    void BeginDestruction();

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateName(const std::string& Value) const;
    void UnlinkFreeNotify(TComponent* AComponent);

    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    const TClassInfo* FClassInfo = nullptr;
    int FTag = 0;
    bool FDestructionBegun = false;
};

}  // namespace vantaro
