#include "TrackBar.h"

#include "platform/win/windows/WindowWidgets.h"

#include <QSlider>

#include <algorithm>

namespace vantaro {

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
}

void TTrackBar::SetMin(int Value) {
    FMin = Value;
    // Min pushes Max along: with Max 10, a Min of 20 makes both 20, and SetPosition below then
    // raises a position of 0 to 20.
    if (FMax < FMin) FMax = FMin;
    UpdateWidget();
    SetPosition(FPosition);
}

void TTrackBar::SetMax(int Value) {
    FMax = Value;
    if (FMin > FMax) FMin = FMax;
    UpdateWidget();
    // Brings the old position into the new range; OnChange is raised only if it has to move.
    SetPosition(FPosition);
}

void TTrackBar::SetPosition(int Value) {
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    UpdateWidget();
    Changed();
}

void TTrackBar::SetFrequency(int Value) {
    FFrequency = Value;
    UpdateWidget();
}

void TTrackBar::SetPageSize(int Value) {
    FPageSize = Value;
    UpdateWidget();
}

void TTrackBar::SetLineSize(int Value) {
    FLineSize = Value;
    UpdateWidget();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
    FTickMarks = Value;
    UpdateWidget();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
    FTickStyle = Value;
    UpdateWidget();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
    FOrientation = Value;
    UpdateWidget();
}

void TTrackBar::Changed() {
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    if (FOnChange) FOnChange(this);
}

void TTrackBar::UserMoved(int Value) {
    if (FUpdating || Value == FPosition) return;
    FPosition = Value;
    Changed();
}

bool TTrackBar::Tracking() const {
    auto* slider = qobject_cast<QSlider*>(WidgetFromHandle(FHandle));
    return slider && slider->isSliderDown();
}

HWND TTrackBar::CreateWindowHandle(HWND ParentHandle) {
    auto* slider = new QSlider();
    QObject::connect(slider, &QSlider::valueChanged, [this](int v) { GuardedCall(this, [this, v] { UserMoved(v); }); });
    HWND h = AdoptWidget(slider, ParentHandle);
    // UpdateWidget looks the slider up through FHandle, so it must be set first.
    FHandle = h;
    UpdateWidget();
    return h;
}

void TTrackBar::UpdateWidget() {
    auto* slider = qobject_cast<QSlider*>(WidgetFromHandle(FHandle));
    if (!slider) return;
    // setRange may clamp the slider's old value and emit valueChanged at once. Without the flag,
    // UserMoved would overwrite FPosition before setValue reads it, and the position set by code
    // would be lost.
    FUpdating = true;
    slider->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
    slider->setRange(FMin, FMax);
    slider->setValue(FPosition);
    slider->setPageStep(FPageSize);
    slider->setSingleStep(FLineSize);
    slider->setTickInterval(FFrequency);
    QSlider::TickPosition ticks = QSlider::NoTicks;
    if (FTickStyle != tsNone) {
        bool horizontal = FOrientation == trHorizontal;
        if (FTickMarks == tmBoth)
            ticks = QSlider::TicksBothSides;
        else if (FTickMarks == tmBottomRight)
            ticks = horizontal ? QSlider::TicksBelow : QSlider::TicksRight;
        else
            ticks = horizontal ? QSlider::TicksAbove : QSlider::TicksLeft;
    }
    slider->setTickPosition(ticks);
    FUpdating = false;
}

}  // namespace vantaro
