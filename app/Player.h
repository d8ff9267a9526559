// The program entry: makes the application and its two forms, gives them the player's
// keys, the playback position display, file dropping and the picture's context menu
// (PictureMenu.h), offers the desktop's media controls (MediaPlayerBus.h), and runs
// until the main form closes. With a FileName, that file is opened and played once the
// loop runs, as the File menu's open would. Failures that escape are shown in a message
// box; it returns 0.
#pragma once

#include <string>

namespace vantaro {

int RunPlayer(const std::string& FileName = {});

}  // namespace vantaro
