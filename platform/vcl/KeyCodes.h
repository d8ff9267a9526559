// What the key and wheel events carry, for programs on the form framework: the
// virtual-key codes of OnKeyDown / OnKeyUp (VK_SPACE, VK_LEFT, ...; letters and digits
// are their upper-case ASCII codes) and WHEEL_DELTA, one notch of OnMouseWheel.
#pragma once

#include "platform/win/handles/Messages.h"
#include "platform/win/input/Keys.h"
