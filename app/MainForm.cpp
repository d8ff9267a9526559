#include "MainForm.h"

#include "DockingVideo.h"
#include "PlayerClasses.h"

#include "platform/vcl/FormResources.h"

namespace vantaro {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
    RegisterPlayerClasses();
    ReadComponentResource(*this, "TMainForm");
}

void TMainForm::MenuOpenClick(TObject* /*Sender*/) {
    if (!OpenDialog->Execute()) return;
    FMediaFileName = OpenDialog->FileName();
    if (frmVideoForm) frmVideoForm->OpenMediaFile(FMediaFileName);
    BtnChange->SetTag(1);
}

void TMainForm::tbPlayClick(TObject* /*Sender*/) {}

void TMainForm::tbPauseClick(TObject* /*Sender*/) {}

void TMainForm::tbStopClick(TObject* /*Sender*/) {}

void TMainForm::TrackBar2Change(TObject* /*Sender*/) {
    if (frmVideoForm) frmVideoForm->SeekToPercent(TrackBar2->Position());
}

void TMainForm::BtnChangeClick(TObject* /*Sender*/) {
    if (!frmVideoForm) return;
    if (BtnChange->Tag() != 0) {
        frmVideoForm->SetVisible(true);
        BtnChange->SetTag(0);
    } else {
        frmVideoForm->SetVisible(false);
        BtnChange->SetTag(1);
    }
}

void TMainForm::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {}

}  // namespace vantaro
