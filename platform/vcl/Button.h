// A push button (a Qt push button); pressing it raises OnClick.
#pragma once

#include "WinControl.h"

namespace vantaro {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

protected:
    HWND CreateWindowHandle(HWND ParentHandle) override;
    void CaptionChanged() override;
};

}  // namespace vantaro
