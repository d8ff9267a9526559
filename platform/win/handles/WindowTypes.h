// The types a window's record holds that the window services' interfaces share: the
// window procedure and the pointer-sized attribute slots.
#pragma once

#include "platform/com/Types.h"

#include <cstdint>
#include <functional>

namespace vantaro {

using LONG_PTR = std::intptr_t;
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

}  // namespace vantaro
