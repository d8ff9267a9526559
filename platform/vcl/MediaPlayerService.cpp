/*
 * Puts the player on the session bus: the constructor registers one object that carries both
 * adaptors, then claims a name, and Leave undoes both. FServiceName is the only record of success.
 * While it is empty, Leave and PropertiesChanged send nothing.
 */
#include "MediaPlayerService.h"

#include "MediaPlayerAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <stdexcept>

namespace vantaro {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.vantaro");

}  // namespace

// The object registered at the path, carrying the two interfaces.
class TMediaPlayerService::TBusObject : public QObject {
public:
    // QtDBus finds adaptors among an object's children, so both must exist before the object is
    // registered.
    explicit TBusObject(const TMediaPlayerCallbacks& Callbacks)
        : Root(new MediaPlayerRootAdaptor(this, Callbacks)), Player(new MediaPlayerPlayerAdaptor(this, Callbacks)) {}

    MediaPlayerRootAdaptor* Root;      // owned by this object
    MediaPlayerPlayerAdaptor* Player;  // owned by this object
};

TMediaPlayerService::TMediaPlayerService(TMediaPlayerCallbacks Callbacks)
    : FCallbacks(std::move(Callbacks)), FObject(std::make_unique<TBusObject>(FCallbacks)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(ObjectPath, FObject.get())) return;
    // The object is registered first, so a client that sees the name appear can already call it.
    // If the plain name is taken, process 4321 tries org.mpris.MediaPlayer2.vantaro.instance4321.
    for (const QString& name :
         {BusName, BusName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())})
        if (bus.registerService(name)) {
            FServiceName = name.toStdString();
            return;
        }
    // No name was granted. The object has to be withdrawn here, since Leave returns early without
    // a name.
    bus.unregisterObject(ObjectPath);
}

TMediaPlayerService::~TMediaPlayerService() { Leave(); }

void TMediaPlayerService::Leave() {
    if (!Registered()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromStdString(FServiceName));
    bus.unregisterObject(ObjectPath);
    FServiceName.clear();
}

void TMediaPlayerService::PropertiesChanged(const std::vector<std::string>& Names) {
    QVariantMap changed;
    for (const std::string& name : Names) {
        // The names are those of the adaptor's Q_PROPERTY lines. An unknown one yields an invalid
        // value and throws, even when the service is not on the bus.
        const QVariant value = FObject->Player->property(name.c_str());
        if (!value.isValid()) throw std::invalid_argument("the media player has no property " + name);
        changed.insert(QString::fromStdString(name), value);
    }
    if (changed.isEmpty() || !Registered()) return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last list is for properties announced without a value; it stays empty because the values
    // are sent along.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void TMediaPlayerService::Seeked(std::int64_t Position) { emit FObject->Player->Seeked(Position); }

}  // namespace vantaro
