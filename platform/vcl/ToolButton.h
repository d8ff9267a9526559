// A button of a tool bar (a Qt tool button) showing image ImageIndex of the tool
// bar's Images; pressing it raises OnClick. Its size is the tool bar's button size.
#pragma once

#include "WinControl.h"

namespace vantaro {

class TToolBar;

class TToolButton : public TWinControl {
public:
    explicit TToolButton(TComponent* AOwner);

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TToolBar* ToolBar() const;

    // The tool bar's images or button size changed.
    void ToolBarChanged();

protected:
    HWND CreateWindowHandle(HWND ParentHandle) override;
    void ParentChanged(TWinControl* OldParent) override;
    void CaptionChanged() override { ToolBarChanged(); }

private:
    void UpdateLook();

    int FImageIndex = -1;
};

}  // namespace vantaro
