// The program entry: makes the application and its two forms and runs until the main
// form closes, offering the desktop's media controls meanwhile (MediaPlayerBus.h).
// Failures that escape are shown in a message box; it returns 0.
#pragma once

namespace vantaro {

int RunPlayer();

}  // namespace vantaro
