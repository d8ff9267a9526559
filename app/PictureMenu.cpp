#include "PictureMenu.h"

#include "ColourDialog.h"
#include "DockingVideo.h"
#include "MainForm.h"
#include "PictureModes.h"

#include "media/Vantaro.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/MenuItem.h"
#include "platform/vcl/Screen.h"

#include <string>
#include <utility>

namespace vantaro {

namespace {

struct AspectChoice {
    TRatioModes Mode;
    const char* Caption;
};
constexpr AspectChoice AspectChoices[] = {
    {rmStretched, "&Stretched"},
    {rmLetterBox, "&Letterbox"},
    {rmCrop, "&Crop"},
};

std::string ZoomCaption(int Percent) { return Percent == 0 ? "&None" : std::to_string(Percent) + " %"; }

}  // namespace

std::string MonitorCaption(int Index) {
    TMonitor* monitor = Screen->Monitors(Index);
    std::string caption = "Monitor &" + std::to_string(Index + 1) + ": " + std::to_string(monitor->Width()) + " x " +
                          std::to_string(monitor->Height()) + " at " + std::to_string(monitor->Left()) + ", " +
                          std::to_string(monitor->Top());
    if (monitor->Primary()) caption += " (primary)";
    return caption;
}

void AttachPictureMenu(TMainForm& Main, TfrmVideoForm& Video) {
    auto* menu = new TPictureMenu(&Video, *Video.VideoWindow);
    Video.VideoWindow->SetPopupMenu(menu);
    Video.Panel1->SetPopupMenu(menu);
    Main.Panel1->SetPopupMenu(menu);
}

TPictureMenu::TPictureMenu(TComponent* AOwner, TDSVideoWindowEx2& Window) : TPopupMenu(AOwner), FWindow(Window) {}

void TPictureMenu::Popup(int X, int Y) {
    Rebuild();
    TPopupMenu::Popup(X, Y);
}

TMenuItem* TPictureMenu::AddItem(TMenuItem* Parent, const std::string& Caption, std::function<void()> Action,
                                 bool Checked) {
    auto* item = new TMenuItem(this);
    item->SetCaption(Caption);
    item->SetChecked(Checked);
    if (Action) item->SetOnClick([action = std::move(Action)](TObject*) { action(); });
    Parent->Add(item);
    return item;
}

void TPictureMenu::FullScreenOn(TMonitor* Monitor) {
    EnterMode([this, Monitor] { FWindow.StartFullScreen(Monitor); });
}

void TPictureMenu::PlayOnDesktop() {
    EnterMode([this] { FWindow.StartDesktopPlayback(); });
}

void TPictureMenu::EnterMode(const std::function<void()>& Start) { EnterPictureMode(FWindow, Start); }

void TPictureMenu::BackToWindow() { LeavePictureMode(FWindow); }

void TPictureMenu::Rebuild() {
    // Every item is owned by the menu and nothing else is.
    DestroyComponents();
    TMenuItem* root = Items();
    TDSVideoWindowEx2& window = FWindow;

    if (window.FullScreen() || window.DesktopPlayback()) {
        AddItem(root, "&Back to the window", [this] { BackToWindow(); });
    } else {
        TMenuItem* fullScreen = AddItem(root, "&Full screen", nullptr);
        for (int i = 0; i < Screen->MonitorCount(); ++i)
            AddItem(fullScreen, MonitorCaption(i), [this, i] { FullScreenOn(Screen->Monitors(i)); });
        AddItem(root, "Play on the &desktop", [this] { PlayOnDesktop(); });
    }
    AddItem(root, "-", nullptr);

    TMenuItem* aspect = AddItem(root, "&Aspect", nullptr);
    for (const AspectChoice& choice : AspectChoices)
        AddItem(aspect, choice.Caption, [&window, mode = choice.Mode] { window.SetAspectMode(mode); },
                window.AspectRatio() == choice.Mode);
    TMenuItem* zoom = AddItem(root, "&Zoom", nullptr);
    for (int percent : ZoomSteps)
        AddItem(zoom, ZoomCaption(percent), [&window, percent] { window.SetZoom(percent); },
                window.DigitalZoom() == percent);
    AddItem(root, "-", nullptr);
    AddItem(root, "C&olour ...", [this] { ShowColourDialog(); });
}

void TPictureMenu::ShowColourDialog() {
    if (!FColourDialog) FColourDialog = new TColourDialog(Owner(), FWindow);
    FColourDialog->Open();
}

}  // namespace vantaro
