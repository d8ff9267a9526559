/*
 * Reads the open file's position and duration, seeks by an offset and turns times into text and a
 * slider percentage. ReadPlaybackTime is the common gate: it gives no value without an active
 * graph, a seeking interface and a positive duration, and SeekBy and Update both depend on that.
 * The timer of TPlaybackPosition calls Update, which passes one reading on to the slider, its
 * tooltip and the form's caption.
 */
#include "PlaybackPosition.h"

#include "DockingVideo.h"
#include "MainForm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace vantaro {

namespace {

constexpr LONGLONG UnitsPerSecond = 10'000'000;

}  // namespace

std::optional<TPlaybackTime> ReadPlaybackTime(TfrmVideoForm& Video) {
    if (!Video.FilterGraph->Active() || !Video.MediaSeeking) return std::nullopt;
    TPlaybackTime time;
    if (FAILED(Video.MediaSeeking->GetDuration(&time.Duration)) || time.Duration <= 0) return std::nullopt;
    if (FAILED(Video.MediaSeeking->GetCurrentPosition(&time.Position))) return std::nullopt;
    time.Position = std::clamp<LONGLONG>(time.Position, 0, time.Duration);
    return time;
}

void SeekBy(TfrmVideoForm& Video, LONGLONG Delta) {
    std::optional<TPlaybackTime> time = ReadPlaybackTime(Video);
    if (!time) return;
    // The target stays inside the file: 3 s in, a seek of -5 s goes to 0.
    LONGLONG position = std::clamp<LONGLONG>(time->Position + Delta, 0, time->Duration);
    LONGLONG stop = time->Duration;
    Video.MediaSeeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &stop,
                                     AM_SEEKING_AbsolutePositioning);
}

std::string FormatPlaybackTime(LONGLONG Time) {
    // Fractions of a second are cut off, so 59.9 s reads "0:59"; 3725 s splits into 1, 2 and 5 and
    // reads "1:02:05".
    const std::int64_t seconds = std::max<LONGLONG>(Time, 0) / UnitsPerSecond;
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
    return text;
}

std::string PositionText(const TPlaybackTime& Time) {
    return FormatPlaybackTime(Time.Position) + " / " + FormatPlaybackTime(Time.Duration);
}

int PositionPercent(const TPlaybackTime& Time) {
    if (Time.Duration <= 0) return 0;
    // Multiplying before the integer division keeps the fraction: 30 s of 120 s gives 25, where
    // dividing first would give 0.
    return static_cast<int>(std::clamp<LONGLONG>(Time.Position, 0, Time.Duration) * 100 / Time.Duration);
}

TPlaybackPosition::TPlaybackPosition(TMainForm* Main) : TComponent(Main), FMain(*Main), FTimer(new TTimer(this)) {
    FTimer->SetInterval(UpdateInterval);
    FTimer->SetOnTimer([this](TObject*) { Update(); });
}

void TPlaybackPosition::Update() {
    if (!frmVideoForm) return;
    std::optional<TPlaybackTime> time = ReadPlaybackTime(*frmVideoForm);
    const std::string text = time ? PositionText(*time) : std::string();
    TTrackBar& slider = *FMain.TrackBar2;
    // The slider shows the position; moving it here must not seek, and a drag in
    // progress is the user's.
    if (time && !slider.Tracking()) {
        TNotifyEvent seek = slider.OnChange();
        slider.SetOnChange(nullptr);
        slider.SetPosition(PositionPercent(*time));
        slider.SetOnChange(std::move(seek));
    }
    // The text shows whole seconds but the timer fires four times a second, so ticks that bring no
    // new text end here, with the slider already moved.
    if (text == FShown) return;
    FShown = text;
    // Without a reading the text is empty, which turns the tooltip off and clears the caption.
    slider.SetHint(text);
    slider.SetShowHint(!text.empty());
    const std::string name = std::filesystem::path(FMain.MediaFileName()).filename().string();
    frmVideoForm->SetCaption(text.empty() ? std::string() : name + " \u2014 " + text);
}

}  // namespace vantaro
