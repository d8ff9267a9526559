/*
 * Translates each cursor shape to its Qt counterpart through one switch.
 */
#include "platform/win/input/CursorShapes.h"

namespace vantaro {

Qt::CursorShape QtCursorShape(CursorShape shape) {
    switch (shape) {
    case CursorShape::Arrow: return Qt::ArrowCursor;
    case CursorShape::None: return Qt::BlankCursor;
    case CursorShape::Cross: return Qt::CrossCursor;
    case CursorShape::IBeam: return Qt::IBeamCursor;
    case CursorShape::SizeAll: return Qt::SizeAllCursor;
    // Qt names the diagonals by slash direction: north-east to south-west is the forward slash,
    // its BDiag, and north-west to south-east is FDiag.
    case CursorShape::SizeNESW: return Qt::SizeBDiagCursor;
    case CursorShape::SizeNS: return Qt::SizeVerCursor;
    case CursorShape::SizeNWSE: return Qt::SizeFDiagCursor;
    case CursorShape::SizeWE: return Qt::SizeHorCursor;
    case CursorShape::UpArrow: return Qt::UpArrowCursor;
    case CursorShape::Wait: return Qt::WaitCursor;
    case CursorShape::AppStarting: return Qt::BusyCursor;
    case CursorShape::Help: return Qt::WhatsThisCursor;
    case CursorShape::HandPoint: return Qt::PointingHandCursor;
    case CursorShape::No: return Qt::ForbiddenCursor;
    case CursorShape::Drag: return Qt::DragMoveCursor;
    case CursorShape::HSplit: return Qt::SplitHCursor;
    case CursorShape::VSplit: return Qt::SplitVCursor;
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new shape lacks a case.
    return Qt::ArrowCursor;
}

}  // namespace vantaro
