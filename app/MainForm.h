// The main control window (unit main): the File menu's open command, play, pause
// and stop buttons, a 0..100 seek slider, a panel that can host the video picture and
// the "Change Display" button that moves the picture between that panel and the video
// form. BtnChange's Tag tells where the picture is: 0 in the video form, 1 here.
// The form owns no media objects: every action goes to the video form's FilterGraph
// and VideoWindow (frmVideoForm). It catches nothing: a failure of the graph reaches
// the application's handler, which shows its message, and the program carries on.
#pragma once

#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/MainMenu.h"
#include "platform/vcl/MenuItem.h"
#include "platform/vcl/OpenDialog.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/ToolButton.h"
#include "platform/vcl/TrackBar.h"

#include <string>

namespace vantaro {

class TfrmVideoForm;

class TMainForm : public TForm {
public:
    // Loads the form from its resource.
    explicit TMainForm(TComponent* AOwner);

    // Published components.
    TMainMenu* MainMenu = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    TMenuItem* MenuFile = nullptr;
    TMenuItem* MenuOpen = nullptr;
    TToolBar* ToolBar = nullptr;
    TToolButton* tbPlay = nullptr;
    TToolButton* tbPause = nullptr;
    TToolButton* tbStop = nullptr;
    TImageList* ImageList = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* BtnChange = nullptr;

    // Published event handlers.
    void MenuOpenClick(TObject* Sender);
    void tbPlayClick(TObject* Sender);
    void tbPauseClick(TObject* Sender);
    void tbStopClick(TObject* Sender);
    void TrackBar2Change(TObject* Sender);
    void BtnChangeClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // The path last chosen in the open dialog (or given on the command line or
    // dropped); empty until the first choice.
    const std::string& MediaFileName() const { return FMediaFileName; }

    // Whether a file may be opened now: not while the graph plays (the menu shows no
    // dialog then either).
    bool CanOpenFile();
    // Opens FileName and plays it with the picture in this form's slot, as choosing it
    // in the open dialog does. A file that cannot be rendered raises as there.
    void OpenFile(const std::string& FileName);

private:
    // The single video form; an Exception when it does not exist.
    static TfrmVideoForm& VideoForm();
    // Re-hosts the video window at 0, 0 in Panel, Width x Height.
    static void HostVideoWindow(TWinControl* Panel, int Width, int Height);

    std::string FMediaFileName;
};

extern TMainForm* MainForm;

}  // namespace vantaro
