/*
 * Builds a slider dialog from one table, so a colour control's range, support test and accessors
 * sit in a single row. Open reads the video window's capabilities, creates a label and a slider
 * for each supported row and keeps the row's index with the slider. A user's move goes from the
 * slider through SetValue to the window's colour control; Open and Reset go the other way through
 * ShowValues. FShowing separates the two directions, so that filling the sliders writes nothing
 * back.
 */
#include "ColourDialog.h"

#include "media/Vantaro.h"

#include "platform/vcl/Panel.h"

namespace vantaro {

namespace {

struct ColourSetting {
    const char* Caption;
    int Min, Max;
    bool (TDSVideoWindowEx2Caps::*Supported)() const;
    int (TColorControl::*Get)() const;
    void (TColorControl::*Set)(int);
};

// Colour on/off as a 0/1 slider, like the others.
int ColourOn(const TColorControl& c) { return c.GetUtilColor() ? 1 : 0; }

// Each row needs both Get and Set, or neither: a null pair sends Value and SetValue to the on/off
// colour property, so a second row without accessors would drive that same property.
const ColourSetting Settings[] = {
    {"Brightness", 0, 10000, &TDSVideoWindowEx2Caps::GetCanControlBrigtness, &TColorControl::GetBrightness,
     &TColorControl::SetBrightness},
    {"Contrast", 0, 20000, &TDSVideoWindowEx2Caps::GetCanControlContrast, &TColorControl::GetContrast,
     &TColorControl::SetContrast},
    {"Hue", -180, 180, &TDSVideoWindowEx2Caps::GetCanControlHue, &TColorControl::GetHue, &TColorControl::SetHue},
    {"Saturation", 0, 20000, &TDSVideoWindowEx2Caps::GetCanControlSaturation, &TColorControl::GetSaturation,
     &TColorControl::SetSaturation},
    {"Sharpness", 0, 10, &TDSVideoWindowEx2Caps::GetCanControlSharpness, &TColorControl::GetSharpness,
     &TColorControl::SetSharpness},
    {"Gamma", 1, 500, &TDSVideoWindowEx2Caps::GetCanControlGamma, &TColorControl::GetGamma,
     &TColorControl::SetGamma},
    {"Colour", 0, 1, &TDSVideoWindowEx2Caps::GetCanControlUtilizedColor, nullptr, nullptr},
};

int Value(const ColourSetting& s, const TColorControl& c) { return s.Get ? (c.*s.Get)() : ColourOn(c); }

void SetValue(const ColourSetting& s, TColorControl& c, int v) {
    if (s.Set)
        (c.*s.Set)(v);
    else
        c.SetUtilColor(v != 0);
}

constexpr int RowHeight = 32;
constexpr int LabelWidth = 90;
constexpr int SliderWidth = 260;
constexpr int Margin = 8;

}  // namespace

TColourDialog::TColourDialog(TComponent* AOwner, TDSVideoWindowEx2& Window) : TForm(AOwner), FWindow(Window) {
    SetCaption("Colour");
    SetBorderStyle(bsDialog);
    FResetButton = new TButton(this);
    FResetButton->SetCaption("&Reset");
    FResetButton->SetParent(this);
    FResetButton->SetOnClick([this](TObject*) { Reset(); });
}

void TColourDialog::ClearRows() {
    for (TControl* control : FRowControls) delete control;
    FRowControls.clear();
    FRows.clear();
}

void TColourDialog::Open() {
    ClearRows();
    const TDSVideoWindowEx2Caps& caps = *FWindow.Capabilities();
    int top = Margin;
    for (int i = 0; i < static_cast<int>(std::size(Settings)); ++i) {
        const ColourSetting& s = Settings[i];
        if (!(caps.*s.Supported)()) continue;
        auto* label = new TPanel(this);
        label->SetBevelOuter(bvNone);
        label->SetCaption(s.Caption);
        label->SetParent(this);
        label->SetBounds(Margin, top, LabelWidth, RowHeight);
        auto* slider = new TTrackBar(this);
        slider->SetMin(s.Min);
        slider->SetMax(s.Max);
        // A tenth of the range, but at least 1: Brightness pages by 1000 and Hue by 36, while
        // Colour's 1 / 10 truncates to 0 and becomes 1.
        slider->SetPageSize((s.Max - s.Min) / 10 > 0 ? (s.Max - s.Min) / 10 : 1);
        slider->SetTickStyle(tsNone);
        slider->SetParent(this);
        slider->SetBounds(Margin + LabelWidth, top, SliderWidth, RowHeight);
        // Attached after the range is set, so range changes do not reach the control. i and slider
        // are captured by value because these locals end with this pass of the loop.
        slider->SetOnChange([this, i, slider](TObject*) {
            if (!FShowing) SetValue(Settings[i], *FWindow.ColorControl(), slider->Position());
        });
        FRowControls.push_back(label);
        FRowControls.push_back(slider);
        FRows.push_back(Row{i, slider});
        top += RowHeight;
    }
    FResetButton->SetBounds(Margin + LabelWidth + SliderWidth - 90, top + Margin, 90, 25);
    SetClientWidth(2 * Margin + LabelWidth + SliderWidth);
    // With all seven rows, top ends at 8 + 7 * 32 = 232, the button sits at 240 and the client
    // height is 232 + 16 + 25 = 273.
    SetClientHeight(top + 2 * Margin + 25);
    ShowValues();
    Show();
}

void TColourDialog::Reset() {
    FWindow.ColorControl()->RestoreDefault();
    ShowValues();
}

void TColourDialog::ShowValues() {
    FShowing = true;
    for (const Row& row : FRows) row.Slider->SetPosition(Value(Settings[row.Setting], *FWindow.ColorControl()));
    FShowing = false;
}

TTrackBar* TColourDialog::Slider(const std::string& Caption) const {
    for (const Row& row : FRows)
        if (Caption == Settings[row.Setting].Caption) return row.Slider;
    return nullptr;
}

}  // namespace vantaro
