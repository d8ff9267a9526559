/*
 * Gives the framework the names of the two forms' components and event handlers, each paired with
 * a member pointer, so that reading a form resource can fill the fields and connect the events. A
 * static flag lets the first call do the work and turns later ones into no-ops.
 */
#include "PlayerClasses.h"

#include "DockingVideo.h"
#include "MainForm.h"

#include "media/Vantaro.h"

#include "platform/vcl/ClassRegistration.h"

namespace vantaro {

void RegisterPlayerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The media components first: the video form holds them, and its fields name
    // their classes.
    RegisterMediaComponents();
    RegisterPlayerFormResources();

    // A component or handler named in the form resource needs its entry here under the same name.
    TRegisterClass<TMainForm>("TMainForm", "TForm")
        .Field("MainMenu", &TMainForm::MainMenu)
        .Field("OpenDialog", &TMainForm::OpenDialog)
        .Field("MenuFile", &TMainForm::MenuFile)
        .Field("MenuOpen", &TMainForm::MenuOpen)
        .Field("ToolBar", &TMainForm::ToolBar)
        .Field("tbPlay", &TMainForm::tbPlay)
        .Field("tbPause", &TMainForm::tbPause)
        .Field("tbStop", &TMainForm::tbStop)
        .Field("ImageList", &TMainForm::ImageList)
        .Field("TrackBar2", &TMainForm::TrackBar2)
        .Field("Panel1", &TMainForm::Panel1)
        .Field("BtnChange", &TMainForm::BtnChange)
        .Method("MenuOpenClick", &TMainForm::MenuOpenClick)
        .Method("tbPlayClick", &TMainForm::tbPlayClick)
        .Method("tbPauseClick", &TMainForm::tbPauseClick)
        .Method("tbStopClick", &TMainForm::tbStopClick)
        .Method("TrackBar2Change", &TMainForm::TrackBar2Change)
        .Method("BtnChangeClick", &TMainForm::BtnChangeClick)
        .Method("FormClose", &TMainForm::FormClose);

    // OpenMediaFile and SeekToPercent have no entry because the main form calls them directly.
    TRegisterClass<TfrmVideoForm>("TfrmVideoForm", "TForm")
        .Field("Panel1", &TfrmVideoForm::Panel1)
        .Field("VideoWindow", &TfrmVideoForm::VideoWindow)
        .Field("FilterGraph", &TfrmVideoForm::FilterGraph)
        .Method("FormResize", &TfrmVideoForm::FormResize);
}

}  // namespace vantaro
