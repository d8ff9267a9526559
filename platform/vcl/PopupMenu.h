// A context menu. With AutoPopup (the default), a control whose PopupMenu it is shows
// it on a right click (WM_CONTEXTMENU); Popup shows it at a screen point without
// waiting for the choice.
#pragma once

#include "Events.h"
#include "Menu.h"

#include <memory>

class QMenu;

namespace vantaro {

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    // Raises OnPopup, then shows the menu with its top-left corner at (X, Y) on screen.
    virtual void Popup(int X, int Y);
    void SetOnPopup(TNotifyEvent Value) { FOnPopup = std::move(Value); }
    // The Qt menu last shown (null before the first Popup), for tests.
    QMenu* ShownMenu() const { return FQtMenu.get(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TNotifyEvent FOnPopup;
    std::unique_ptr<QMenu> FQtMenu;
};

}  // namespace vantaro
