/*
 * Drives the video form's graph and moves its one video window between two host panels. Handlers
 * reach the graph through VideoForm, which throws while that form is missing, so none goes on with
 * a null form. The menu command and dropped files pass CanOpenFile first and then share OpenFile.
 */
#include "MainForm.h"

#include "DockingVideo.h"
#include "PlayerClasses.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/FormResources.h"

namespace vantaro {

TMainForm* MainForm = nullptr;

namespace {

// The slot in the main panel: one pixel narrower and lower than the panel.
constexpr int SlotWidth = 182;
constexpr int SlotHeight = 129;

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
    RegisterPlayerClasses();
    ReadComponentResource(*this, "TMainForm");
}

TfrmVideoForm& TMainForm::VideoForm() {
    if (!frmVideoForm) throw Exception("The video form does not exist.");
    return *frmVideoForm;
}

void TMainForm::HostVideoWindow(TWinControl* Panel, int Width, int Height) {
    TDSVideoWindowEx2& window = *VideoForm().VideoWindow;
    window.SetParent(Panel);
    window.SetLeft(0);
    window.SetTop(0);
    window.SetWidth(Width);
    window.SetHeight(Height);
}

void TMainForm::MenuOpenClick(TObject* /*Sender*/) {
    if (!CanOpenFile()) return;
    if (!OpenDialog->Execute()) return;
    OpenFile(OpenDialog->FileName());
}

// A paused or stopped graph may take a new file; only playing refuses.
bool TMainForm::CanOpenFile() { return VideoForm().FilterGraph->GetState() != gsPlaying; }

// Callers test CanOpenFile first; it is not tested here. The name is stored before rendering, so
// MediaFileName gives it even when rendering raises, and in that case Play is not reached.
void TMainForm::OpenFile(const std::string& FileName) {
    TFilterGraph& graph = *VideoForm().FilterGraph;
    FMediaFileName = FileName;
    if (!graph.Active()) graph.SetActive(true);
    HostVideoWindow(Panel1, SlotWidth, SlotHeight);
    VideoForm().OpenMediaFile(FMediaFileName);
    BtnChange->SetTag(1);
    graph.Play();
}

void TMainForm::tbPlayClick(TObject* /*Sender*/) { VideoForm().FilterGraph->Play(); }

void TMainForm::tbPauseClick(TObject* /*Sender*/) { VideoForm().FilterGraph->Pause(); }

void TMainForm::tbStopClick(TObject* /*Sender*/) { VideoForm().FilterGraph->Stop(); }

void TMainForm::TrackBar2Change(TObject* /*Sender*/) { VideoForm().SeekToPercent(TrackBar2->Position()); }

void TMainForm::BtnChangeClick(TObject* /*Sender*/) {
    TfrmVideoForm& video = VideoForm();
    if (!video.FilterGraph->Active()) video.FilterGraph->SetActive(true);
    // From Tag 1 the video form is shown and its panel's current size is used, as that form is
    // resizable; from 0 it is hidden and the picture returns to the fixed 182 x 129 slot.
    if (BtnChange->Tag() != 0) {
        video.SetVisible(true);
        HostVideoWindow(video.Panel1, video.Panel1->Width(), video.Panel1->Height());
        BtnChange->SetTag(0);
    } else {
        video.SetVisible(false);
        HostVideoWindow(Panel1, SlotWidth, SlotHeight);
        BtnChange->SetTag(1);
    }
    video.VideoWindow->RefreshVideoWindow();
}

void TMainForm::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
    TFilterGraph& graph = *VideoForm().FilterGraph;
    graph.ClearGraph();
    graph.SetActive(false);
}

}  // namespace vantaro
