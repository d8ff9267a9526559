// Qt key codes as virtual-key codes.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// 0 for keys without a virtual-key code.
WPARAM VirtualKeyFromQtKey(int qtKey);

}  // namespace vantaro
