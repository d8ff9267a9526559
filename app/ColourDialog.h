// The colour dialog of the picture menu: one slider for each colour control the
// video window's overlay says it supports (brightness, contrast, hue,
// saturation, sharpness, gamma, colour on/off) and a reset. Moving a slider
// changes the control at once, so a playing picture shows it as it moves; Reset
// goes back to the overlay's own values as they were read when the picture was
// built. A run-time form: nothing of it is stored.
#pragma once

#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TrackBar.h"

#include <string>
#include <vector>

namespace vantaro {

class TDSVideoWindowEx2;

class TColourDialog : public TForm {
public:
    // Window: the video window whose colour controls it moves; it outlives the
    // dialog.
    TColourDialog(TComponent* AOwner, TDSVideoWindowEx2& Window);

    // Lays the sliders out for what the overlay supports now, sets them to the
    // current values and shows the dialog.
    void Open();
    // Back to the overlay's own values; the sliders follow.
    void Reset();

    // The slider of a control by its caption ("Brightness", ...); null when the
    // overlay does not support it.
    TTrackBar* Slider(const std::string& Caption) const;
    TButton* ResetButton() const { return FResetButton; }

private:
    struct Row {
        int Setting;  // index into the table of settings
        TTrackBar* Slider;
    };
    void ClearRows();
    void ShowValues();

    TDSVideoWindowEx2& FWindow;
    std::vector<Row> FRows;
    std::vector<TControl*> FRowControls;  // labels and sliders, freed on each Open
    TButton* FResetButton = nullptr;
    bool FShowing = false;  // the sliders are being set from the values
};

}  // namespace vantaro
