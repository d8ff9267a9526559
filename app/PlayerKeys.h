// The player's keys and mouse gestures, on the main form, the video form and the
// full-screen picture, whichever has the focus:
//   Space           pause / play           Left, Right          seek 5 s back / on
//   Page Up, Down   seek 60 s on / back    Up, Down             volume up / down a step
//   M               mute / unmute          F                    enter / leave full screen
//   Esc             leave full screen      C                    "Change Display"
// and the keyboard's media keys (play/pause, stop, volume). A double-click on the
// picture enters full screen on the monitor the picture is on, or leaves it; the
// mouse wheel over the picture changes the volume. Volume goes through the graph's
// Volume (0..10000), so its linear or logarithmic rule holds; muting remembers the
// level and a volume key unmutes at it. Keys with Ctrl or Alt are left to others.
// A TPlayerKeys is owned by the main form; nothing of it is stored.
#pragma once

#include "platform/com/Types.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/Types.h"

#include <functional>

namespace vantaro {

class TForm;
class TMainForm;
class TfrmVideoForm;

class TPlayerKeys : public TComponent {
public:
    static constexpr int VolumeStep = 1000;
    static constexpr LONGLONG ShortSeek = 5 * 10'000'000LL;  // 100 ns units
    static constexpr LONGLONG LongSeek = 60 * 10'000'000LL;

    // Takes the keys of both forms (their KeyPreview) and the picture's gestures.
    TPlayerKeys(TMainForm* Main, TfrmVideoForm* Video);
    ~TPlayerKeys() override;

    // What a key does; whether it was one of the player's (then Key becomes 0). F, Esc,
    // C and the double-click move the picture once the input has been handled (a move
    // gives the picture a new window, which must not happen inside its own input).
    bool KeyDown(unsigned short& Key, TShiftState Shift);
    void ToggleFullScreen();
    // Changes the volume by Delta, unmuting first.
    void ChangeVolume(int Delta);
    void ToggleMute();
    bool Muted() const { return FMuted; }

private:
    void TakeKeys(TForm& Form);
    void TogglePlay();
    void LeaveFullScreen();

    TMainForm& FMain;
    TfrmVideoForm& FVideo;
    // Runs a move of the picture once the input that asked for it has been handled.
    void Later(std::function<void()> Action);

    TTimer* FSwitchLater;
    std::function<void()> FPending;
    bool FMuted = false;
    int FVolumeBeforeMute = 0;
};

}  // namespace vantaro
