#include "DockingVideo.h"

#include "PlayerClasses.h"

#include "media/VideoWindowHost.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/FormResources.h"

#include <cstdint>

namespace vantaro {

TfrmVideoForm* frmVideoForm = nullptr;

TfrmVideoForm::TfrmVideoForm(TComponent* AOwner) : TForm(AOwner) {
    RegisterPlayerClasses();
    ReadComponentResource(*this, "TfrmVideoForm");
    // The form holds nothing but the picture on its panel: it paints straight onto the screen.
    PaintHostDirectly(this);
}

void TfrmVideoForm::FormResize(TObject* /*Sender*/) {
    // Resizes also come while the form is being loaded, before the window exists.
    if (!VideoWindow || !Panel1) return;
    VideoWindow->SetLeft(0);
    VideoWindow->SetTop(0);
    VideoWindow->SetWidth(Panel1->Width());
    VideoWindow->SetHeight(Panel1->Height());
    VideoWindow->RefreshVideoWindow();
}

void TfrmVideoForm::OpenMediaFile(const std::string& FileName) {
    if (!FilterGraph->Active()) FilterGraph->SetActive(true);
    FilterGraph->ClearGraph();
    // File names are UTF-8 on this system; one that is not cannot name a file we render.
    std::optional<std::u16string> wide = Utf8ToUtf16(FileName);
    if (!wide) throw Exception("The file name \"" + FileName + "\" is not valid UTF-8.");
    FilterGraph->RenderFile(*wide);
    ComPtr<IMediaSeeking> seeking;
    FilterGraph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
    MediaSeeking = std::move(seeking);
}

void TfrmVideoForm::SeekToPercent(int Percent) {
    if (!FilterGraph->Active() || !MediaSeeking) return;
    LONGLONG duration = 0;
    if (FAILED(MediaSeeking->GetDuration(&duration))) return;
    LONGLONG position = static_cast<std::int64_t>(Percent) * duration / 100;
    MediaSeeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &duration,
                               AM_SEEKING_AbsolutePositioning);
}

}  // namespace vantaro
