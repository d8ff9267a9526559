/*
 * Builds the picture's context menu anew at each popup and carries out what is picked in it. Popup
 * calls Rebuild, which asks the screen, the video window and its filter graph for their present
 * state and turns the answers into items. The click handlers are lambdas that call the window, the
 * graph or a method of the menu. Mode changes go through EnterPictureMode and LeavePictureMode, so
 * the window's bounds are saved and restored in one place. Between popups the menu keeps no copy
 * of the state it shows.
 */
#include "PictureMenu.h"

#include "ColourDialog.h"
#include "DockingVideo.h"
#include "MainForm.h"
#include "PictureModes.h"

#include "media/FilterGraph.h"
#include "media/Vantaro.h"

#include "platform/com/Utf16.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/MenuItem.h"
#include "platform/vcl/Screen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vantaro {

namespace {

struct AspectChoice {
    TRatioModes Mode;
    const char* Caption;
};
// Rebuild makes one item per row, in this order, and checks the one whose mode the window has.
constexpr AspectChoice AspectChoices[] = {
    {rmStretched, "&Stretched"},
    {rmLetterBox, "&Letterbox"},
    {rmCrop, "&Crop"},
};

// 0 cuts nothing away and reads "None"; 25 gives "25 %".
std::string ZoomCaption(int Percent) { return Percent == 0 ? "&None" : std::to_string(Percent) + " %"; }

// A track's entry: its name, and its language when the name is something else
// ("Commentary (English)"); an '&' in either is shown, not taken as a shortcut.
std::string TrackCaption(const TTrack& Track) {
    // A name that cannot be converted counts as empty, so the language stands in for it.
    std::string caption = Utf16ToUtf8(Track.Name).value_or("");
    if (caption.empty()) caption = Track.Language;
    else if (!Track.Language.empty() && caption != Track.Language) caption += " (" + Track.Language + ")";
    // Doubling makes the menu show the character: "Rock & Roll" becomes "Rock && Roll".
    std::string shown;
    for (char c : caption) {
        if (c == '&') shown += '&';
        shown += c;
    }
    return shown;
}

}  // namespace

// Index counts from 0 but is shown from 1, with the '&' making the digit the shortcut: a primary
// 1920 x 1080 monitor at index 0 gives "Monitor &1: 1920 x 1080 at 0, 0 (primary)".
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

// The rebuild must come before the base class shows the items, or the menu would show the state of
// the previous popup.
void TPictureMenu::Popup(int X, int Y) {
    Rebuild();
    TPopupMenu::Popup(X, Y);
}

// The item is owned by the menu, which is how DestroyComponents finds it at the next rebuild. An
// empty Action leaves it without a click handler, as submenu heads and "-" separators need.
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

    // In either mode the menu offers only the way back, so changing from one mode to the other
    // here takes two popups.
    if (window.FullScreen() || window.DesktopPlayback()) {
        AddItem(root, "&Back to the window", [this] { BackToWindow(); });
    } else {
        TMenuItem* fullScreen = AddItem(root, "&Full screen", nullptr);
        // The handler captures the index, not the monitor, and looks the monitor up when the item
        // is clicked.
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
    // A zoom that is not among the steps, say 30, leaves all of these items unchecked.
    for (int percent : ZoomSteps)
        AddItem(zoom, ZoomCaption(percent), [&window, percent] { window.SetZoom(percent); },
                window.DigitalZoom() == percent);
    AddItem(root, "-", nullptr);
    AddTrackItems(root);
    AddItem(root, "C&olour ...", [this] { ShowColourDialog(); });
}

// The click handlers keep the graph's pointer and a track's index, never the track itself, because
// the local list is gone by the time an item is clicked.
void TPictureMenu::AddTrackItems(TMenuItem* Root) {
    TFilterGraph* graph = FWindow.FilterGraph();
    if (!graph) return;
    const std::vector<TTrack> tracks = graph->Tracks();
    auto count = [&](TTrackKind kind) {
        return std::count_if(tracks.begin(), tracks.end(), [kind](const TTrack& t) { return t.Kind == kind; });
    };
    // A single audio track leaves nothing to choose, while a single subtitle track can still be
    // switched against Off.
    const bool audio = count(tkAudio) >= 2, subtitles = count(tkSubtitle) >= 1;
    if (audio) {
        TMenuItem* menu = AddItem(Root, "A&udio", nullptr);
        for (const TTrack& track : tracks)
            if (track.Kind == tkAudio)
                AddItem(menu, TrackCaption(track), [graph, i = track.Index] { graph->SelectTrack(i); },
                        track.Selected);
    }
    if (subtitles) {
        // A track can stay selected while subtitles are hidden, so visibility decides between Off
        // and the track for the check mark.
        const bool visible = graph->SubtitlesVisible();
        TMenuItem* menu = AddItem(Root, "&Subtitles", nullptr);
        AddItem(menu, "&Off", [graph] { graph->SetSubtitlesVisible(false); }, !visible);
        // Shown first and chosen after, so that the choice is the one shown.
        for (const TTrack& track : tracks)
            if (track.Kind == tkSubtitle)
                AddItem(menu, TrackCaption(track),
                        [graph, i = track.Index] {
                            graph->SetSubtitlesVisible(true);
                            graph->SelectTrack(i);
                        },
                        visible && track.Selected);
    }
    // Rebuild has just added a separator, so another one without a submenu in between would leave
    // two together.
    if (audio || subtitles) AddItem(Root, "-", nullptr);
}

void TPictureMenu::ShowColourDialog() {
    // Made on first use and then reused. It belongs to the menu's owner, not the menu, so the
    // DestroyComponents call in Rebuild leaves it alone.
    if (!FColourDialog) FColourDialog = new TColourDialog(Owner(), FWindow);
    FColourDialog->Open();
}

}  // namespace vantaro
