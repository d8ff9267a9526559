// The picture's context menu (right click or the Menu key on the video window):
// full screen on a chosen monitor, playing on the desktop behind the windows and
// back, the aspect mode, digital zoom steps, the file's audio and subtitle tracks
// and the colour dialog. Made at run time (AttachPictureMenu); it changes only the
// window's and its graph's run-time state, never a stored setting.
//
// The modes put the control onto their host form at its own bounds, so the menu
// sizes it to the monitor on entering one and gives it its bounds back on "Back
// to the window". While the picture plays on the desktop it cannot be clicked:
// the menu is on the two panels that host the picture as well, so that a right
// click on the empty slot brings it back.
//
// The items are made afresh each time the menu pops up, so they list the monitors
// there are then and mark the mode, aspect and zoom the window has then. The
// track entries come from the rendered file's track list: an Audio submenu when
// it has two audio tracks or more, a Subtitles submenu (with Off) when it has one
// subtitle track or more.
#pragma once

#include "platform/vcl/PopupMenu.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <string>

namespace vantaro {

class TColourDialog;
class TDSVideoWindowEx2;
class TMainForm;
class TMonitor;
class TfrmVideoForm;

class TPictureMenu : public TPopupMenu {
public:
    // Window: the video window the menu acts on; it outlives the menu (both
    // belong to the video form).
    TPictureMenu(TComponent* AOwner, TDSVideoWindowEx2& Window);

    void Popup(int X, int Y) override;

    // Full screen on the monitor, desktop playback on the nearest one, and back.
    void FullScreenOn(TMonitor* Monitor);
    void PlayOnDesktop();
    void BackToWindow();

    // The digital zoom steps offered, in percent of the picture cut away.
    static constexpr int ZoomSteps[] = {0, 10, 25, 50, 75};
    // The colour dialog, once the menu has opened it; null before.
    TColourDialog* ColourDialog() const { return FColourDialog; }

private:
    void Rebuild();
    // Enters a mode with Start and fits the control to the mode's host form.
    void EnterMode(const std::function<void()>& Start);
    TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, std::function<void()> Action,
                       bool Checked = false);
    // The Audio and Subtitles submenus, as far as the window's graph offers them.
    void AddTrackItems(TMenuItem* Root);
    void ShowColourDialog();

    TDSVideoWindowEx2& FWindow;
    TColourDialog* FColourDialog = nullptr;  // owned by the menu's owner
};

// Makes the picture menu (owned by the video form) and gives it to the video
// window and to both forms' Panel1.
void AttachPictureMenu(TMainForm& Main, TfrmVideoForm& Video);

// A monitor's name in the menu: its number, size and place on the desktop.
std::string MonitorCaption(int Index);

}  // namespace vantaro
