// The base of menus: a root item holding the top-level items. Whoever shows the menu
// (a form's menu bar) sets OnChange to rebuild what it shows when items change.
#pragma once

#include "Component.h"
#include "MenuItem.h"

#include <functional>

namespace vantaro {

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    TMenuItem* Items() const { return FItems; }
    void SetOnChange(std::function<void()> Value) { FOnChange = std::move(Value); }
    void Changed();

private:
    TMenuItem* FItems;
    std::function<void()> FOnChange;
};

}  // namespace vantaro
