// For the component framework's canvas: draw into a DC with Qt directly. The painter
// given to `draw` already has the DC's clip and origin (inside WM_PAINT: the update
// area); what is drawn shows at the next repaint, as with any other DC drawing.
#pragma once

#include "platform/win/painting/Gdi.h"

#include <functional>

class QPainter;

namespace vantaro {

// FALSE (and `draw` not called) for a stale DC or a screen DC.
BOOL PaintOnDC(HDC hdc, const std::function<void(QPainter&)>& draw);

}  // namespace vantaro
