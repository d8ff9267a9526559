// Our cursor shapes as Qt cursor shapes.
#pragma once

#include "platform/win/input/CursorShape.h"

#include <Qt>

namespace vantaro {

Qt::CursorShape QtCursorShape(CursorShape shape);

}  // namespace vantaro
