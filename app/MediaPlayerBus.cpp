#include "MediaPlayerBus.h"

#include "DockingVideo.h"
#include "MainForm.h"
#include "MediaPlayerAdaptors.h"

#include "media/FilterList.h"
#include "media/Vantaro.h"

#include "platform/com/TaskMem.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/MediaContent.h"
#include "platform/vcl/WinControl.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace vantaro {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.vantaro");

// Takes a string handed out in task memory by a call that answered hr.
std::optional<std::u16string> TakeString(HRESULT hr, LPWSTR text) {
    std::optional<std::u16string> result;
    if (SUCCEEDED(hr) && text) result = std::u16string(text);
    CoTaskMemFree(text);
    return result;
}

// One of the graph's interfaces (through the component, which forwards to the
// platform graph while active); null when it has none.
template <class I>
ComPtr<I> Query(TFilterGraph* Graph) {
    ComPtr<I> out;
    if (Graph) Graph->QueryInterface(I::iid, out.PutVoid());
    return out;
}

}  // namespace

// Hears when the main form or the graph goes.
class MediaPlayerBus::FormWatch : public TComponent {
public:
    explicit FormWatch(MediaPlayerBus& Bus) : TComponent(nullptr), FBus(Bus) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove) return;
        // A graph going away calls nobody any more and is not to be called.
        if (AComponent == FBus.FGraph) FBus.FGraph = nullptr;
        FBus.FormsGone();
    }

private:
    MediaPlayerBus& FBus;
};

MediaPlayerBus::MediaPlayerBus(TMainForm& Main, TfrmVideoForm& Video)
    : FMain(&Main), FGraph(Video.FilterGraph), FWatch(std::make_unique<FormWatch>(*this)) {
    new MediaPlayerRootAdaptor(this);
    new MediaPlayerPlayerAdaptor(this);
    Main.FreeNotification(FWatch.get());
    FGraph->FreeNotification(FWatch.get());
    FGraph->InsertEventNotifier(this);
    FStatus = PlaybackStatus();
    FVolume = Volume();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(ObjectPath, this)) return;
    for (const QString& name :
         {BusName, BusName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())})
        if (bus.registerService(name)) {
            FServiceName = name;
            return;
        }
    bus.unregisterObject(ObjectPath);
}

MediaPlayerBus::~MediaPlayerBus() {
    FormsGone();
    FWatch.reset();
}

void MediaPlayerBus::FormsGone() {
    if (FGraph) FGraph->RemoveEventNotifier(this);
    if (FWatch) {
        if (FGraph) FGraph->RemoveFreeNotification(FWatch.get());
        if (FMain) FMain->RemoveFreeNotification(FWatch.get());
    }
    FGraph = nullptr;
    FMain = nullptr;
    FMetadata.clear();
    LeaveBus();
}

void MediaPlayerBus::LeaveBus() {
    if (!Registered()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(FServiceName);
    bus.unregisterObject(ObjectPath);
    FServiceName.clear();
}

QString MediaPlayerBus::PlaybackStatus() const {
    if (!FGraph) return QStringLiteral("Stopped");
    switch (FGraph->GetState()) {
        case gsPlaying: return QStringLiteral("Playing");
        case gsPaused: return QStringLiteral("Paused");
        default: return QStringLiteral("Stopped");
    }
}

double MediaPlayerBus::Volume() const { return FGraph ? FGraph->Volume() / 10000.0 : 0.0; }

void MediaPlayerBus::SetVolume(double Value) {
    if (!FGraph) return;
    GuardedCall(FGraph, [&] {
        FGraph->SetVolume(static_cast<int>(std::lround(std::clamp(Value, 0.0, 1.0) * 10000)));
    });
    SchedulePublish();
}

qlonglong MediaPlayerBus::Position() const {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    LONGLONG position = 0;
    if (!CanPlay() || !seeking || FAILED(seeking->GetCurrentPosition(&position))) return 0;
    return position / 10;
}

qlonglong MediaPlayerBus::Length() const {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    LONGLONG duration = 0;
    if (!seeking || FAILED(seeking->GetDuration(&duration))) return 0;
    return duration / 10;
}

bool MediaPlayerBus::CanPlay() const { return !FMetadata.isEmpty(); }

bool MediaPlayerBus::CanSeek() const { return CanPlay() && Length() > 0; }

void MediaPlayerBus::Play() {
    if (CanPlay()) GuardedCall(FGraph, [this] { FGraph->Play(); });
}

void MediaPlayerBus::Pause() {
    if (CanPlay()) GuardedCall(FGraph, [this] { FGraph->Pause(); });
}

void MediaPlayerBus::PlayPause() {
    if (FGraph && FGraph->GetState() == gsPlaying)
        Pause();
    else
        Play();
}

void MediaPlayerBus::Stop() {
    if (CanPlay()) GuardedCall(FGraph, [this] { FGraph->Stop(); });
}

void MediaPlayerBus::Seek(qlonglong Offset) {
    if (CanSeek()) SeekTo(std::clamp(Position() + Offset, 0LL, Length()));
}

void MediaPlayerBus::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    if (!CanSeek() || TrackId.path() != FMetadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        return;
    if (Position < 0 || Position > Length()) return;
    SeekTo(Position);
}

void MediaPlayerBus::SeekTo(qlonglong Microseconds) {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    if (!seeking) return;
    LONGLONG position = Microseconds * 10;
    if (FAILED(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)))
        return;
    emit Seeked(Microseconds);
}

void MediaPlayerBus::Raise() {
    if (FMain) GuardedCall(FMain, [this] { FMain->Show(); });
}

void MediaPlayerBus::Quit() {
    if (FMain) GuardedCall(FMain, [this] { FMain->Close(); });
}

void MediaPlayerBus::GraphEvent(LONG Event, LONG_PTR /*Param1*/, LONG_PTR /*Param2*/) {
    if (Event == EC_COMPLETE) SchedulePublish();
}

void MediaPlayerBus::ControlEvent(TControlEvent Event, LONG /*Param*/) {
    if (Event == ceFileRendered || Event == ceActive || Event == ceFileRendering) FMetadata.clear();
    if (Event == ceFileRendered) ++FTrack;
    SchedulePublish();
}

HRESULT MediaPlayerBus::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::iid || riid == IEvent::iid) {
        *ppv = static_cast<IEvent*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void MediaPlayerBus::SchedulePublish() {
    if (FPublishPending) return;
    FPublishPending = true;
    QTimer::singleShot(0, this, [this] {
        FPublishPending = false;
        PublishChanges();
    });
}

void MediaPlayerBus::ReadMetadata() {
    FMetadata.clear();
    ComPtr<IFilterGraph> graph = Query<IFilterGraph>(FGraph);
    if (!graph) return;
    TFilterList filters(graph.Get());
    for (int i = 0; i < filters.Count(); ++i) {
        ComPtr<IFileSourceFilter> source;
        if (FAILED(filters[i]->QueryInterface(IFileSourceFilter::iid, source.PutVoid()))) continue;
        LPWSTR name = nullptr;
        const HRESULT named = source->GetCurFile(&name, nullptr);
        std::optional<std::u16string> path = TakeString(named, name);
        if (!path) continue;
        const QString file = QString::fromStdU16String(*path);
        QString title = QFileInfo(file).fileName();
        ComPtr<IAMMediaContent> content;
        if (SUCCEEDED(filters[i]->QueryInterface(IAMMediaContent::iid, content.PutVoid()))) {
            LPWSTR tag = nullptr;
            const HRESULT titled = content->get_Title(&tag);
            if (std::optional<std::u16string> t = TakeString(titled, tag))
                title = QString::fromStdU16String(*t);
        }
        FMetadata.insert(QStringLiteral("mpris:trackid"),
                         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/vantaro/Track/") +
                                                             QString::number(FTrack))));
        FMetadata.insert(QStringLiteral("mpris:length"), QVariant::fromValue(Length()));
        FMetadata.insert(QStringLiteral("xesam:title"), title);
        FMetadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(file).toString());
        return;
    }
}

void MediaPlayerBus::PublishChanges() {
    if (FMetadata.isEmpty() && FGraph && FGraph->Active()) ReadMetadata();
    QVariantMap changed;
    auto note = [&changed](std::initializer_list<const char*> names, auto& last, auto now) {
        if (last == now) return;
        last = now;
        for (const char* name : names) changed.insert(QString::fromLatin1(name), QVariant::fromValue(now));
    };
    note({"Metadata"}, FPublishedMetadata, FMetadata);
    note({"PlaybackStatus"}, FStatus, PlaybackStatus());
    note({"Volume"}, FVolume, Volume());
    note({"CanPlay", "CanPause"}, FCanPlay, CanPlay());
    note({"CanSeek"}, FCanSeek, CanSeek());
    if (changed.isEmpty() || !Registered()) return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace vantaro
