// A panel: a plain container painted in Color with an optional raised or lowered
// bevel and its caption centred. Children aligned to it stay inside the bevel.
#pragma once

#include "CustomControl.h"

namespace vantaro {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);

protected:
    void Paint() override;
    void CaptionChanged() override { Invalidate(); }
    void AdjustClientRect(TRect& Rect) const override;

private:
    int BorderSize() const;

    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

}  // namespace vantaro
