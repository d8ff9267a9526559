// The menu bar of a form (the form's Menu property shows it).
#pragma once

#include "Menu.h"

namespace vantaro {

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

}  // namespace vantaro
