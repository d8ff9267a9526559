// One entry of a menu: a caption ("&File": & marks the accelerator letter), a click
// event and sub-items. Items nested in a menu's resource join that menu or item.
#pragma once

#include "Component.h"
#include "Events.h"

#include <string>
#include <vector>

class QMenu;

namespace vantaro {

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Shown with a check mark (the current choice of a group).
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;  // Exception when out of range
    void Add(TMenuItem* Item);          // takes it from any item it was in
    void Remove(TMenuItem* Item);
    TMenuItem* Parent() const { return FParent; }
    // The menu this item belongs to, through its parents.
    TMenu* GetParentMenu() const;

    // Raises OnClick, as choosing the item does.
    virtual void Click();
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }

    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() const override;

    // Fills a Qt menu with the sub-items (recursively); choosing one calls its Click.
    void BuildQtMenu(QMenu& Menu);

private:
    friend class TMenu;
    void Changed();

    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on a menu's root item
    TNotifyEvent FOnClick;
};

}  // namespace vantaro
