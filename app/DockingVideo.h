// The video form (unit uDockingVideo): the second top-level window, freely resizable,
// whose Panel1 fills its client area. It owns the player's two media components, the
// filter graph and the video window bound to it, and offers the main form opening a
// file and seeking to a percentage of its duration. It starts hidden; the main form
// shows and hides it when the picture moves between the two hosts.
#pragma once

#include "media/Vantaro.h"

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"

#include <string>

namespace vantaro {

class TfrmVideoForm : public TForm {
public:
    // Loads the form from its resource; it starts hidden, the graph inactive.
    explicit TfrmVideoForm(TComponent* AOwner);

    // Published components.
    TPanel* Panel1 = nullptr;
    TDSVideoWindowEx2* VideoWindow = nullptr;
    TFilterGraph* FilterGraph = nullptr;

    // Published event handler: fits the video window to Panel1's size, wherever the
    // window is hosted, and refreshes it.
    void FormResize(TObject* Sender);

    // Activates the graph if needed, clears it, renders the file and keeps the
    // graph's seeking interface. A file that cannot be rendered raises
    // EDirectShowException; MediaSeeking then keeps its previous value.
    void OpenMediaFile(const std::string& FileName);
    // Seeks to Percent of the open file's duration (the stop position back to the
    // full duration). Does nothing without an active graph and an opened file;
    // failures of the seek are silent.
    void SeekToPercent(int Percent);

    // The seeking interface of the graph of the last successful open; null before.
    ComPtr<IMediaSeeking> MediaSeeking;
};

extern TfrmVideoForm* frmVideoForm;

}  // namespace vantaro
