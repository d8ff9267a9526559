// A slider (a Qt slider) from Min to Max. Position changes, by the user or by code
// once loaded, raise OnChange. SelStart/SelEnd are kept for readers.
#pragma once

#include "WinControl.h"

namespace vantaro {

enum TTrackBarOrientation { trHorizontal, trVertical };
// The side the ticks are on, for either orientation: tmBottomRight is below a horizontal slider
// and to the right of a vertical one.
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
// Only tsNone hides the ticks; the other two give the same display.
enum TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    // Clamped to Min..Max.
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int Value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int LineSize() const { return FLineSize; }
    void SetLineSize(int Value);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    int SelStart() const { return FSelStart; }
    // Stored as given, neither clamped to Min..Max nor passed to the slider.
    void SetSelStart(int Value) { FSelStart = Value; }
    int SelEnd() const { return FSelEnd; }
    void SetSelEnd(int Value) { FSelEnd = Value; }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    // Whether the user holds the thumb (a drag in progress).
    bool Tracking() const;

protected:
    HWND CreateWindowHandle(HWND ParentHandle) override;
    // Raises OnChange, except while loading or being destroyed. FPosition already holds the new
    // value by then.
    virtual void Changed();

private:
    // Writes range, position, steps and ticks to the slider, or does nothing if there is no
    // widget.
    void UpdateWidget();
    // Takes a value from the slider, which already keeps it within range.
    void UserMoved(int Value);

    int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FPageSize = 2, FLineSize = 1;
    int FSelStart = 0, FSelEnd = 0;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
    TTrackBarOrientation FOrientation = trHorizontal;
    // Set while UpdateWidget writes to the slider, so UserMoved ignores the signals this causes.
    bool FUpdating = false;
    TNotifyEvent FOnChange;
};

}  // namespace vantaro
