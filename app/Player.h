// The program entry: makes the application and its two forms and runs until the main
// form closes. It adds the picture's context menu (PictureMenu.h) and offers the
// desktop's media controls (MediaPlayerBus.h) meanwhile.
// Failures that escape are shown in a message box; it returns 0.
#pragma once

namespace vantaro {

int RunPlayer();

}  // namespace vantaro
