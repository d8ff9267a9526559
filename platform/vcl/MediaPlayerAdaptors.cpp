/*
 * Turns D-Bus calls into calls on the player's callbacks, and the player's metadata into the map
 * that MPRIS clients read. The adaptors hold only a reference to the callbacks, so that struct
 * must outlive them. They call the callbacks unchecked: an unset one would throw
 * std::bad_function_call.
 */
#include "MediaPlayerAdaptors.h"

#include <QUrl>
#include <QVariant>

namespace vantaro {

QVariantMap MetadataMap(const TMediaPlayerMetadata& Metadata) {
    QVariantMap map;
    if (Metadata.Empty()) return map;
    // The id must travel as an object path, not as a string, because the bus tells the two types
    // apart.
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QString::fromStdString(Metadata.TrackId))));
    map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(static_cast<qlonglong>(Metadata.Length)));
    map.insert(QStringLiteral("xesam:title"), QString::fromStdU16String(Metadata.Title));
    map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(QString::fromStdU16String(Metadata.File)).toString());
    return map;
}

MediaPlayerRootAdaptor::MediaPlayerRootAdaptor(QObject* Object, const TMediaPlayerCallbacks& Callbacks)
    : QDBusAbstractAdaptor(Object), FCallbacks(Callbacks) {}

void MediaPlayerRootAdaptor::Raise() { FCallbacks.Raise(); }

void MediaPlayerRootAdaptor::Quit() { FCallbacks.Quit(); }

MediaPlayerPlayerAdaptor::MediaPlayerPlayerAdaptor(QObject* Object, const TMediaPlayerCallbacks& Callbacks)
    : QDBusAbstractAdaptor(Object), FCallbacks(Callbacks) {}

QString MediaPlayerPlayerAdaptor::PlaybackStatus() const {
    switch (FCallbacks.PlaybackStatus()) {
        case TPlaybackStatus::Playing: return QStringLiteral("Playing");
        case TPlaybackStatus::Paused: return QStringLiteral("Paused");
        // Leaving the switch here lets one return serve both Stopped and a value outside the
        // enumeration.
        case TPlaybackStatus::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

void MediaPlayerPlayerAdaptor::Pause() { FCallbacks.Pause(); }

void MediaPlayerPlayerAdaptor::PlayPause() { FCallbacks.PlayPause(); }

void MediaPlayerPlayerAdaptor::Stop() { FCallbacks.Stop(); }

void MediaPlayerPlayerAdaptor::Play() { FCallbacks.Play(); }

void MediaPlayerPlayerAdaptor::Seek(qlonglong Offset) { FCallbacks.Seek(Offset); }

void MediaPlayerPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    const TMediaPlayerMetadata playing = FCallbacks.Metadata();
    // A client may still name the track that was open before; its position means nothing for the
    // present file, so the request is dropped.
    if (playing.Empty() || TrackId.path() != QString::fromStdString(playing.TrackId)) return;
    FCallbacks.SetPosition(Position);
}

}  // namespace vantaro
