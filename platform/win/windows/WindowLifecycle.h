// Giving widgets handles and taking handles away again. DestroyWindow, AttachWidget,
// DetachWidget and AllocateHWnd are built on these.
#pragma once

#include "platform/win/handles/WindowRecord.h"

#include <memory>

namespace vantaro {

// Enters the record (with its widget set, or none) in the table and ties the widget to
// the new handle: the handle property, the event translator, and retirement of the
// handle if the widget is deleted behind our back.
HWND AdoptWidget(std::unique_ptr<WindowRecord> record);

// Sends WM_DESTROY to the window and then to each of its descendants, takes their
// handles out of the table and unties their widgets. Returns the window's widget (its
// descendants' widgets stay its Qt children), or null.
QWidget* RetireWindowTree(HWND hwnd);

}  // namespace vantaro
