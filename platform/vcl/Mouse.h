// The mouse (global Mouse): where the pointer is on screen, and moving it there.
#pragma once

#include "Object.h"
#include "Types.h"

namespace vantaro {

class TMouse : public TObject {
public:
    TPoint CursorPos() const;
    void SetCursorPos(TPoint Value);
};

extern TMouse* Mouse;

}  // namespace vantaro
