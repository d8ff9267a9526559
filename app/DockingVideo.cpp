#include "DockingVideo.h"

#include "PlayerClasses.h"

#include "platform/vcl/FormResources.h"

namespace vantaro {

TfrmVideoForm* frmVideoForm = nullptr;

TfrmVideoForm::TfrmVideoForm(TComponent* AOwner) : TForm(AOwner) {
    RegisterPlayerClasses();
    ReadComponentResource(*this, "TfrmVideoForm");
}

void TfrmVideoForm::FormResize(TObject* /*Sender*/) {}

void TfrmVideoForm::OpenMediaFile(const std::string& FileName) { FOpenedFile = FileName; }

void TfrmVideoForm::SeekToPercent(int /*Percent*/) {}

}  // namespace vantaro
