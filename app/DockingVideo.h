// The video form (unit uDockingVideo): the second top-level window, freely resizable,
// whose Panel1 fills its client area and hosts the video picture while the picture is
// here. It offers the main form opening a file and seeking to a percentage.
#pragma once

#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"

#include <string>

namespace vantaro {

class TfrmVideoForm : public TForm {
public:
    // Loads the form from its resource; it starts hidden.
    explicit TfrmVideoForm(TComponent* AOwner);

    // Published components.
    TPanel* Panel1 = nullptr;

    // Published event handler: keeps the picture fitted to the panel.
    void FormResize(TObject* Sender);

    // Opens a media file for playing.
    void OpenMediaFile(const std::string& FileName);
    // Seeks to Percent (0..100) of the open file's duration.
    void SeekToPercent(int Percent);

    // The file last opened (empty before the first).
    const std::string& OpenedFile() const { return FOpenedFile; }

private:
    std::string FOpenedFile;
};

extern TfrmVideoForm* frmVideoForm;

}  // namespace vantaro
