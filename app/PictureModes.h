// Full screen and desktop playback as the player uses them: the library's modes move
// the picture onto a host form but keep its size, so the player makes it fill that
// host and gives it its old bounds back when it returns, whichever part of the player
// (keys, double-click, context menu) entered or leaves the mode.
#pragma once

#include "media/Vantaro.h"

#include <functional>

namespace vantaro {

// Runs Start (StartFullScreen or StartDesktopPlayback) and, when the picture is then
// on its mode's host form, sizes it to that form; the host, or null.
TForm* EnterPictureMode(TDSVideoWindowEx2& Window, const std::function<void()>& Start);
// Back into the window it came from, with the bounds it had there; nothing when in no mode.
void LeavePictureMode(TDSVideoWindowEx2& Window);
// Called with each host form a mode puts the picture on, whoever entered the mode (the
// player's keys take that form's keys through it).
void SetPictureModeHostHook(std::function<void(TForm& Host)> Hook);

}  // namespace vantaro
