// A tool bar: a strip holding tool buttons, each ButtonWidth × ButtonHeight, showing
// the images of Images. A line along its top edge sets it off from what is above.
#pragma once

#include "CustomControl.h"

namespace vantaro {

class TImageList;

class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);

    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void UpdateButtons();

    int FButtonHeight = 22;
    int FButtonWidth = 23;
    TImageList* FImages = nullptr;
    bool FFlat = false;
    bool FShowCaptions = false;
};

}  // namespace vantaro
