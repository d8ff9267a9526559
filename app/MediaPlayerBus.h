// The desktop's media controls: the player on the session bus as an MPRIS 2 media
// player (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at
// /org/mpris/MediaPlayer2, bus name org.mpris.MediaPlayer2.vantaro, or
// ...vantaro.instance<pid> when another player holds that), so that desktop
// shells, playerctl and the keyboard's media keys drive it: play, pause,
// play-pause, stop, seek, set position and volume, and the metadata of the open
// file (its title tag or else its file name, its length and URL).
//
// It follows the filter graph as an event listener: after each control step
// (play, pause, stop, rendering, activation) and the end of the stream it compares
// what it publishes with what it published last and sends PropertiesChanged for
// what changed. Commands act on the video form's graph as the toolbar and the
// slider do; a failure goes to the application's handler like theirs.
//
// Without a session bus (or when the bus refuses the name) the player is simply
// not on the bus and plays on. When the forms go (the application frees them as
// its loop ends) it leaves the bus.
#pragma once

#include "media/ComponentProtocol.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace vantaro {

class TFilterGraph;
class TMainForm;
class TfrmVideoForm;

class MediaPlayerBus : public QObject, public IEvent {
    Q_OBJECT
public:
    // Forms: the player's two forms.
    MediaPlayerBus(TMainForm& Main, TfrmVideoForm& Video);
    ~MediaPlayerBus() override;

    // Whether the player is on the bus; the name it has there.
    bool Registered() const { return !FServiceName.isEmpty(); }
    const QString& ServiceName() const { return FServiceName; }

    // What the Player interface publishes.
    QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
    QVariantMap Metadata() const { return FMetadata; }
    double Volume() const;  // 0.0 .. 1.0
    void SetVolume(double Value);
    qlonglong Position() const;  // microseconds
    bool CanPlay() const;        // a file is open
    bool CanSeek() const;

    // Its methods. Play, Pause and Stop do nothing without an open file.
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Seek(qlonglong Offset);  // microseconds, clamped to the file
    // Only for the playing track and a position inside it, as the protocol says.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    // The root interface's.
    void Raise();
    void Quit();

    // IEvent
    void GraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2) override;
    void ControlEvent(TControlEvent Event, LONG Param) override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

signals:
    // A jump of the position (Player.Seeked), microseconds.
    void Seeked(qlonglong Position);

private:
    class FormWatch;
    // The main form or the graph is going (or this object is): it leaves the
    // graph and the bus, and uses neither form from now on.
    void FormsGone();
    void LeaveBus();
    // Runs PublishChanges once the step under way is done: the graph tells its
    // listeners before it changes state.
    void SchedulePublish();
    void PublishChanges();
    void ReadMetadata();
    void SeekTo(qlonglong Microseconds);
    qlonglong Length() const;  // microseconds; 0 without a file

    TMainForm* FMain;
    TFilterGraph* FGraph;  // the video form's
    std::unique_ptr<FormWatch> FWatch;
    QString FServiceName;
    QVariantMap FMetadata;
    int FTrack = 0;  // counts the files rendered, for the track ids
    bool FPublishPending = false;
    // What was published last.
    QVariantMap FPublishedMetadata;
    QString FStatus;
    double FVolume = -1;
    bool FCanPlay = false;
    bool FCanSeek = false;
};

}  // namespace vantaro
