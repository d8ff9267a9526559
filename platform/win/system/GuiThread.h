// Which thread is the GUI thread, and whether the GUI has been started. The lowest
// services ask this before touching widgets or the X connection; starting the GUI
// (Gui.h) marks it.
#pragma once

namespace vantaro {

bool IsGuiThread();
// True once InitGui has made the application and its message dispatcher.
bool GuiStarted();
// InitGui's part: the GUI runs from now on.
void MarkGuiStarted();

}  // namespace vantaro
