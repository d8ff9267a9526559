// The two D-Bus interfaces of TMediaPlayerService, as adaptors on the object it
// registers: each property and method forwards to the service's callbacks. Properties
// that never change (identity, capabilities the player lacks) are answered here.
// Private to the service: the Qt side of MediaPlayerService.h.
#pragma once

#include "MediaPlayerService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vantaro {

// The Metadata property's value: empty for no file.
QVariantMap MetadataMap(const TMediaPlayerMetadata& Metadata);

class MediaPlayerRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    MediaPlayerRootAdaptor(QObject* Object, const TMediaPlayerCallbacks& Callbacks);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Vantaro"); }
    QString DesktopEntry() const { return QStringLiteral("vantaro"); }
    // Files are opened in the player, not through the bus.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    const TMediaPlayerCallbacks& FCallbacks;
};

class MediaPlayerPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPlay)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    MediaPlayerPlayerAdaptor(QObject* Object, const TMediaPlayerCallbacks& Callbacks);

    QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
    // The player plays at the normal rate only.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    QVariantMap Metadata() const { return MetadataMap(FCallbacks.Metadata()); }
    double Volume() const { return FCallbacks.Volume(); }
    void SetVolume(double Value) { FCallbacks.SetVolume(Value); }
    qlonglong Position() const { return FCallbacks.Position(); }
    bool CanPlay() const { return FCallbacks.CanPlay(); }
    bool CanSeek() const { return FCallbacks.CanSeek(); }
    bool Yes() const { return true; }
    bool No() const { return false; }

public slots:
    void Next() {}
    void Previous() {}
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    // Only for the playing track.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    // No URI scheme is supported (SupportedUriSchemes), so this does nothing.
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong Position);

private:
    const TMediaPlayerCallbacks& FCallbacks;
};

}  // namespace vantaro
