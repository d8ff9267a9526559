// Our cursor shapes as Qt cursor shapes.
#pragma once

#include "WindowAttributes.h"

#include <Qt>

namespace vantaro {

Qt::CursorShape QtCursorShape(CursorShape shape);

}  // namespace vantaro
