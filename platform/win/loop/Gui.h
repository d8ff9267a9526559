// Starting the GUI and running its message loop. The component framework's
// application object builds on these; tests call InitGui from their main.
#pragma once

#include "platform/win/system/GuiThread.h"

namespace vantaro {

// Creates the Qt application once (later calls do nothing) on the calling thread,
// which becomes the GUI thread. Without an X display (DISPLAY unset) windows are made
// off screen, so non-visual users keep working.
void InitGui(int& argc, char** argv);
// As above with a program name of "vantaro"; what the platform calls when it needs the
// GUI and nobody has started it.
void EnsureGui();

// Delivers every pending message and event once, then returns.
void ProcessMessages();
// Waits for the next message or event, delivers it and any others pending.
void WaitAndProcessMessages();
// Runs the message loop until QuitMessageLoop; returns its exit code.
int RunMessageLoop();
// Asks the running loop to return `exitCode`. Thread-safe.
void QuitMessageLoop(int exitCode);

}  // namespace vantaro
