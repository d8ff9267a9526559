// Makes a window's widget what its styles say: a child or a top-level window, its
// frame, whether it stays on top or is a tool window, and its visibility.
#pragma once

#include "platform/win/handles/WindowRecord.h"

namespace vantaro {

// Re-parents and re-flags the widget for `parent` (null: top level) and the record's
// styles, keeping its position numbers and size; shows it again if it was shown.
void ApplyWindowStyles(WindowRecord& record, QWidget* parent);

// The styles as GetWindowLong reports them (WS_VISIBLE, WS_DISABLED from the widget).
DWORD CurrentStyle(const WindowRecord& record);

}  // namespace vantaro
