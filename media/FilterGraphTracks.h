// The tracks of the file a TFilterGraph has rendered, as its user sees them.
#pragma once

#include "platform/com/Types.h"

#include <string>

namespace vantaro {

enum TTrackKind { tkVideo, tkAudio, tkSubtitle };

struct TTrack {
    int Index = 0;  // the stream's number, for TFilterGraph::SelectTrack
    TTrackKind Kind = tkAudio;
    std::u16string Name;   // the file's title for it, else its language, else "Audio 2" and the like
    std::string Language;  // the language's English name; empty when the file names none
    DWORD Lcid = 0;        // the language's locale id; 0 when the file names none
    bool Selected = false;  // playing (for subtitles: shown)
};

}  // namespace vantaro
