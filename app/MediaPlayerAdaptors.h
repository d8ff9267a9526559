// The two D-Bus interfaces of the MPRIS 2 media player, as adaptors on a
// MediaPlayerBus: each property and method forwards to it. Properties that never
// change (identity, capabilities the player lacks) are answered here.
#pragma once

#include "MediaPlayerBus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>

namespace vantaro {

// Qt exports the public slots as D-Bus methods and the Q_PROPERTY entries as properties, under the
// interface named in Q_CLASSINFO. Their names are thus part of the protocol: renaming a slot or
// property here breaks clients that use it.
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
    // Bus is also the QObject parent, so it deletes the adaptor, which must therefore be created
    // with new, and FBus stays valid for the adaptor's life.
    explicit MediaPlayerRootAdaptor(MediaPlayerBus* Bus) : QDBusAbstractAdaptor(Bus), FBus(Bus) {}

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Vantaro"); }
    QString DesktopEntry() const { return QStringLiteral("vantaro"); }
    // Files are opened in the player, not through the bus.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise() { FBus->Raise(); }
    void Quit() { FBus->Quit(); }

private:
    MediaPlayerBus* FBus;
};

// Several properties share a getter: MinimumRate, MaximumRate and Rate all read 1.0, CanPause
// follows CanPlay, and Yes and No answer the fixed ones. Changing a shared getter alters all of
// its properties, so one that needs its own answer needs its own getter.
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
    explicit MediaPlayerPlayerAdaptor(MediaPlayerBus* Bus) : QDBusAbstractAdaptor(Bus), FBus(Bus) {
        // Relays the bus object's signal through the adaptor's own one, which Qt sends out on this
        // interface.
        connect(Bus, &MediaPlayerBus::Seeked, this, &MediaPlayerPlayerAdaptor::Seeked);
    }

    QString PlaybackStatus() const { return FBus->PlaybackStatus(); }
    // The player plays at the normal rate only.
    double Rate() const { return 1.0; }
    // A written rate is dropped without an error, and the next read still gives 1.0.
    void SetRate(double) {}
    QVariantMap Metadata() const { return FBus->Metadata(); }
    double Volume() const { return FBus->Volume(); }
    void SetVolume(double Value) { FBus->SetVolume(Value); }
    qlonglong Position() const { return FBus->Position(); }
    bool CanPlay() const { return FBus->CanPlay(); }
    bool CanSeek() const { return FBus->CanSeek(); }
    bool Yes() const { return true; }
    bool No() const { return false; }

public slots:
    // Kept as slots because the interface has these methods; they match CanGoNext and
    // CanGoPrevious, which answer false.
    void Next() {}
    void Previous() {}
    void Pause() { FBus->Pause(); }
    void PlayPause() { FBus->PlayPause(); }
    void Stop() { FBus->Stop(); }
    void Play() { FBus->Play(); }
    // Offset is relative to the current position, while SetPosition below takes an absolute one
    // with the track it is meant for.
    void Seek(qlonglong Offset) { FBus->Seek(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) { FBus->SetPosition(TrackId, Position); }
    // No URI scheme is supported (SupportedUriSchemes), so this does nothing.
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong Position);

private:
    MediaPlayerBus* FBus;
};

}  // namespace vantaro
