// TFilterGraph: the rendered file's tracks, through the graph's stream choice
// (IAMStreamSelect), and the choices that apply to each file rendered.
#include "FilterGraph.h"

#include "LanguageName.h"

#include "platform/com/TaskMem.h"
#include "platform/dshow/filters/source/StreamLanguage.h"
#include "platform/dshow/interfaces/StreamSelectInterfaces.h"
#include "platform/win/system/Locale.h"

#include <algorithm>

namespace vantaro {

namespace {

// Compares the primary language and ignores the regional part: 0x0409 and 0x0809 both have primary
// language 0x09 and match. A locale id of 0 means unknown and matches nothing, not even another 0.
bool SameLanguage(DWORD a, DWORD b) { return a && b && PRIMARYLANGID(a) == PRIMARYLANGID(b); }

}  // namespace

std::vector<TTrack> TFilterGraph::Tracks() {
    std::vector<TTrack> tracks;
    ComPtr<IAMStreamSelect> select = FActive ? Query<IAMStreamSelect>() : nullptr;
    DWORD count = 0;
    if (!select || FAILED(select->Count(&count))) return tracks;
    for (DWORD i = 0; i < count; ++i) {
        DWORD flags = 0, group = 0;
        LCID lcid = 0;
        WCHAR* name = nullptr;
        // A stream that cannot be described is left out, yet the others keep their stream numbers.
        // If stream 1 of three fails, the result holds Index 0 and 2, so a position in the vector
        // is not a track number.
        if (FAILED(select->Info(static_cast<long>(i), nullptr, &flags, &lcid, &group, &name, nullptr, nullptr))) continue;
        TTrack track;
        track.Index = static_cast<int>(i);
        track.Kind = group == kAudioStreamGroup ? tkAudio : group == kSubtitleStreamGroup ? tkSubtitle : tkVideo;
        if (name) track.Name = name;
        // The name was allocated for the caller and has been copied by now; a null pointer is
        // accepted here.
        CoTaskMemFree(name);
        track.Lcid = lcid;
        if (lcid) track.Language = LanguageName(lcid);
        track.Selected = (flags & AMSTREAMSELECTINFO_ENABLED) != 0;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// Index is a TTrack::Index. The choice is not stored, so it does not carry over to the next file.
bool TFilterGraph::SelectTrack(int Index) {
    ComPtr<IAMStreamSelect> select = FActive ? Query<IAMStreamSelect>() : nullptr;
    return select && SUCCEEDED(select->Enable(Index, AMSTREAMSELECTENABLE_ENABLE));
}

// FSubtitlesVisible has three states: on, off, and unset, in which case the answer is whatever the
// file itself shows.
bool TFilterGraph::SubtitlesVisible() {
    if (FSubtitlesVisible) return *FSubtitlesVisible;
    auto tracks = Tracks();
    return std::any_of(tracks.begin(), tracks.end(), [](const TTrack& t) { return t.Kind == tkSubtitle && t.Selected; });
}

void TFilterGraph::SetSubtitlesVisible(bool Value) {
    FSubtitlesVisible = Value;
    ApplyTrackChoices(false);  // the audio playing stays, chosen by hand or not
}

void TFilterGraph::ApplyTrackChoices(bool Audio) {
    ComPtr<IAMStreamSelect> select = FActive ? Query<IAMStreamSelect>() : nullptr;
    if (!select) return;
    auto tracks = Tracks();
    // The first track of the kind in the most wanted language; -1 for none.
    auto preferred = [&](TTrackKind kind) {
        // Languages form the outer loop, so their order outranks the order of tracks. With German
        // wanted before English, an English track 1 and a German track 2 give 2.
        for (const std::string& code : FPreferredLanguages) {
            const DWORD wanted = LcidFromIsoLanguage(code);
            for (const TTrack& t : tracks)
                if (t.Kind == kind && SameLanguage(t.Lcid, wanted)) return t.Index;
        }
        return -1;
    };
    auto selected = [&](TTrackKind kind) {
        for (const TTrack& t : tracks)
            if (t.Kind == kind && t.Selected) return t.Index;
        return -1;
    };
    // Without a match the file's own audio stays, and a track that is already playing is not
    // enabled again.
    if (int audio = Audio ? preferred(tkAudio) : -1; audio >= 0 && audio != selected(tkAudio))
        select->Enable(audio, AMSTREAMSELECTENABLE_ENABLE);
    if (!FSubtitlesVisible) return;  // as the file marks
    const int shown = selected(tkSubtitle);
    if (!*FSubtitlesVisible) {
        // Flag 0 turns off the whole group that the stream belongs to.
        if (shown >= 0) select->Enable(shown, 0);
        return;
    }
    // Falls back from the preferred language to the track already shown, then to the first
    // subtitle track. With no match, nothing shown and subtitles at 3 and 4, track 3 is enabled;
    // without subtitle tracks wanted stays -1 and nothing happens.
    int wanted = preferred(tkSubtitle);
    if (wanted < 0) wanted = shown;
    if (wanted < 0) {
        auto first = std::find_if(tracks.begin(), tracks.end(), [](const TTrack& t) { return t.Kind == tkSubtitle; });
        if (first != tracks.end()) wanted = first->Index;
    }
    if (wanted >= 0 && wanted != shown) select->Enable(wanted, AMSTREAMSELECTENABLE_ENABLE);
}

}  // namespace vantaro
