// The picture's context menu (right click or the Menu key on the video window):
// full screen on a chosen monitor, playing on the desktop behind the windows and
// back, the aspect mode, digital zoom steps and the colour dialog. The video form
// makes it at run time and sets it as its video window's PopupMenu; it changes
// only the window's run-time state, never a stored setting.
//
// The items are made afresh each time the menu pops up, so they list the monitors
// there are then and mark the mode, aspect and zoom the window has then.
#pragma once

#include "platform/vcl/PopupMenu.h"

#include <functional>
#include <string>

namespace vantaro {

class TColourDialog;
class TDSVideoWindowEx2;

class TPictureMenu : public TPopupMenu {
public:
    // Window: the video window the menu acts on; it outlives the menu (both
    // belong to the video form).
    TPictureMenu(TComponent* AOwner, TDSVideoWindowEx2& Window);

    void Popup(int X, int Y) override;

    // The digital zoom steps offered, in percent of the picture cut away.
    static constexpr int ZoomSteps[] = {0, 10, 25, 50, 75};
    // The colour dialog, once the menu has opened it; null before.
    TColourDialog* ColourDialog() const { return FColourDialog; }

private:
    void Rebuild();
    TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, std::function<void()> Action,
                       bool Checked = false);
    void ShowColourDialog();

    TDSVideoWindowEx2& FWindow;
    TColourDialog* FColourDialog = nullptr;  // owned by the menu's owner
};

// A monitor's name in the menu: its number, size and place on the desktop.
std::string MonitorCaption(int Index);

}  // namespace vantaro
