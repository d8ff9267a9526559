// The desktop's media controls: the player on the session bus as an MPRIS 2 media
// player (TMediaPlayerService, platform/vcl/MediaPlayerService.h), so that desktop
// shells, playerctl and the keyboard's media keys drive it: play, pause, play-pause,
// stop, seek, set position and volume, and the metadata of the open file (its title
// tag or else its file name, its length and URL).
//
// It follows the filter graph as an event listener: after each control step
// (play, pause, stop, rendering, activation) and the end of the stream it compares
// what it publishes with what it published last and has the service send
// PropertiesChanged for what changed. Commands act on the video form's graph as the
// toolbar and the slider do; a failure goes to the application's handler like theirs.
//
// Without a session bus (or when the bus refuses the name) the player is simply
// not on the bus and plays on. When the forms go (the application frees them as
// its loop ends) it leaves the bus.
#pragma once

#include "media/ComponentProtocol.h"

#include "platform/vcl/DeferredCalls.h"
#include "platform/vcl/MediaPlayerService.h"

#include <memory>
#include <string>

namespace vantaro {

class TFilterGraph;
class TMainForm;
class TfrmVideoForm;

class MediaPlayerBus : public IEvent {
public:
    // Forms: the player's two forms.
    MediaPlayerBus(TMainForm& Main, TfrmVideoForm& Video);
    ~MediaPlayerBus();
    MediaPlayerBus(const MediaPlayerBus&) = delete;
    MediaPlayerBus& operator=(const MediaPlayerBus&) = delete;

    // Whether the player is on the bus; the name it has there.
    bool Registered() const { return FService->Registered(); }
    const std::string& ServiceName() const { return FService->ServiceName(); }

    // What the Player interface publishes.
    TPlaybackStatus PlaybackStatus() const;
    const TMediaPlayerMetadata& Metadata() const { return FMetadata; }
    double Volume() const;  // 0.0 .. 1.0
    void SetVolume(double Value);
    LONGLONG Position() const;  // microseconds
    bool CanPlay() const;       // a file is open
    bool CanSeek() const;

    // Its methods. Play, Pause and Stop do nothing without an open file.
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Seek(LONGLONG Offset);  // microseconds, clamped to the file
    // In the playing track (the service checks the track); only a position inside it.
    void SetPosition(LONGLONG Position);
    // The root interface's.
    void Raise();
    void Quit();

    // IEvent
    void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) override;
    void ControlEvent(TControlEvent Event, LONG Param) override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

private:
    class FormWatch;
    // The main form or the graph is going (or this object is): it leaves the
    // graph and the bus, and uses neither form from now on.
    void FormsGone();
    // Runs PublishChanges once the step under way is done: the graph tells its
    // listeners before it changes state.
    void SchedulePublish();
    void PublishChanges();
    void ReadMetadata();
    void SeekTo(LONGLONG Microseconds);
    LONGLONG Length() const;  // microseconds; 0 without a file

    TMainForm* FMain;
    TFilterGraph* FGraph;  // the video form's
    std::unique_ptr<FormWatch> FWatch;
    std::unique_ptr<TMediaPlayerService> FService;
    TMediaPlayerMetadata FMetadata;
    int FTrack = 0;  // counts the files rendered, for the track ids
    bool FPublishPending = false;
    // What was published last.
    TMediaPlayerMetadata FPublishedMetadata;
    TPlaybackStatus FStatus = TPlaybackStatus::Stopped;
    double FVolume = -1;
    bool FCanPlay = false;
    bool FCanSeek = false;
    // Last, so that a publish still waiting is dropped first when this goes.
    TDeferredCalls FDeferred;
};

}  // namespace vantaro
