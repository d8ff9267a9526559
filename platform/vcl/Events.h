// Event property types. An event is a bound callback, unassigned (empty) by default;
// whoever raises it tests it for assignment first:  if (FOnClick) FOnClick(this);
#pragma once

#include "Set.h"
#include "Types.h"

#include <functional>
#include <string>
#include <vector>

namespace vantaro {

class TObject;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TShiftState = TSet<TShiftStateItem>;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta in WHEEL_DELTA units per notch, positive away from the user; MousePos on
// the screen. Handled true stops the default handling.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// The local paths of the files dropped, in the drag's order.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& Files)>;
using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
class Exception;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

}  // namespace vantaro
