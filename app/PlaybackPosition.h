// Where playback is. A TPlaybackPosition, owned by the main form, reads the open file's
// position and duration a few times a second and shows them: the slider follows the
// position without seeking (and is left alone while the user drags it), the slider's
// tooltip and the video form's caption say "film.mkv — 0:42 / 1:31:05". Nothing is
// shown before a file is open, and nothing is stored.
//
// The free functions read and move the position of the video form's open file, in the
// seeking interface's 100 ns units; they do nothing without an active graph and an
// opened file, and failures of the seeking calls are silent (as SeekToPercent's).
#pragma once

#include "platform/com/Types.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Timer.h"

#include <optional>
#include <string>

namespace vantaro {

class TfrmVideoForm;
class TMainForm;

struct TPlaybackTime {
    LONGLONG Position = 0;
    LONGLONG Duration = 0;
};

// Position and duration of the open file; none without one or when the graph cannot say.
std::optional<TPlaybackTime> ReadPlaybackTime(TfrmVideoForm& Video);
// Seeks Delta from the current position, kept within 0..duration; the stop position
// goes back to the full duration and the graph's state stays.
void SeekBy(TfrmVideoForm& Video, LONGLONG Delta);

// "M:SS", or "H:MM:SS" from one hour on; negative times count as 0.
std::string FormatPlaybackTime(LONGLONG Time);
// "0:42 / 1:31:05".
std::string PositionText(const TPlaybackTime& Time);
// The slider's 0..100 for the time (0 for a zero duration).
int PositionPercent(const TPlaybackTime& Time);

class TPlaybackPosition : public TComponent {
public:
    static constexpr unsigned UpdateInterval = 250;  // ms

    // Starts following at once; Main is the owner.
    explicit TPlaybackPosition(TMainForm* Main);

    // Reads the position now and shows it (what the timer does).
    void Update();

private:
    TMainForm& FMain;
    TTimer* FTimer;
    std::string FShown;  // the text shown last, so unchanged text is not set again
};

}  // namespace vantaro
