/*
 * Ties the desktop's media controls to the filter graph in both directions. Commands arrive
 * through the callbacks given to the service and act on the graph; graph events arrive through
 * GraphEvent and ControlEvent and schedule a publish, which later compares the current values with
 * the last ones noted. FMetadata doubles as the sign that a file is open: it is filled only while
 * there is a graph and cleared together with FGraph, so CanPlay also guards the calls against a
 * null graph. Times are microseconds outside and 100-nanosecond units in the graph.
 */
#include "MediaPlayerBus.h"

#include "DockingVideo.h"
#include "MainForm.h"

#include "media/FilterList.h"
#include "media/Vantaro.h"

#include "platform/com/TaskMem.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/MediaContent.h"
#include "platform/vcl/WinControl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

namespace {

// Takes a string handed out in task memory by a call that answered hr.
std::optional<std::u16string> TakeString(HRESULT hr, LPWSTR text) {
    std::optional<std::u16string> result;
    if (SUCCEEDED(hr) && text) result = std::u16string(text);
    // Freed on failure too, in case a failed call still set the pointer; CoTaskMemFree accepts
    // null.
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

// The last part of a path.
std::u16string FileName(const std::u16string& Path) {
    const std::size_t slash = Path.rfind(u'/');
    return slash == std::u16string::npos ? Path : Path.substr(slash + 1);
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
    Main.FreeNotification(FWatch.get());
    FGraph->FreeNotification(FWatch.get());
    FGraph->InsertEventNotifier(this);
    // Recorded before the service exists, so the first publish reports status and volume only if
    // they have changed since.
    FStatus = PlaybackStatus();
    FVolume = Volume();

    TMediaPlayerCallbacks calls;
    calls.Play = [this] { Play(); };
    calls.Pause = [this] { Pause(); };
    calls.PlayPause = [this] { PlayPause(); };
    calls.Stop = [this] { Stop(); };
    calls.Seek = [this](std::int64_t Offset) { Seek(Offset); };
    calls.SetPosition = [this](std::int64_t Position) { SetPosition(Position); };
    calls.Position = [this] { return std::int64_t{Position()}; };
    calls.Volume = [this] { return Volume(); };
    calls.SetVolume = [this](double Value) { SetVolume(Value); };
    calls.PlaybackStatus = [this] { return PlaybackStatus(); };
    calls.Metadata = [this] { return FMetadata; };
    calls.CanPlay = [this] { return CanPlay(); };
    calls.CanSeek = [this] { return CanSeek(); };
    calls.Raise = [this] { Raise(); };
    calls.Quit = [this] { Quit(); };
    FService = std::make_unique<TMediaPlayerService>(std::move(calls));
}

MediaPlayerBus::~MediaPlayerBus() {
    FormsGone();
    FWatch.reset();
}

void MediaPlayerBus::FormsGone() {
    if (FGraph) FGraph->RemoveEventNotifier(this);
    // FWatch is not freed here, because this can run inside its own Notification; the destructor
    // frees it afterwards.
    if (FWatch) {
        if (FGraph) FGraph->RemoveFreeNotification(FWatch.get());
        if (FMain) FMain->RemoveFreeNotification(FWatch.get());
    }
    FGraph = nullptr;
    FMain = nullptr;
    FMetadata = {};
    if (FService) FService->Leave();
}

TPlaybackStatus MediaPlayerBus::PlaybackStatus() const {
    if (!FGraph) return TPlaybackStatus::Stopped;
    switch (FGraph->GetState()) {
        case gsPlaying: return TPlaybackStatus::Playing;
        case gsPaused: return TPlaybackStatus::Paused;
        default: return TPlaybackStatus::Stopped;
    }
}

double MediaPlayerBus::Volume() const { return FGraph ? FGraph->Volume() / 10000.0 : 0.0; }

void MediaPlayerBus::SetVolume(double Value) {
    if (!FGraph) return;
    GuardedCall(FGraph, [&] {
        // Clamped before scaling to the graph's 0..10000: 0.5 gives 5000 and 1.7 gives 10000.
        FGraph->SetVolume(static_cast<int>(std::lround(std::clamp(Value, 0.0, 1.0) * 10000)));
    });
    SchedulePublish();
}

LONGLONG MediaPlayerBus::Position() const {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    LONGLONG position = 0;
    if (!CanPlay() || !seeking || FAILED(seeking->GetCurrentPosition(&position))) return 0;
    // 15000000 units of 100 ns are 1500000 microseconds, or 1.5 s.
    return position / 10;
}

LONGLONG MediaPlayerBus::Length() const {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    LONGLONG duration = 0;
    if (!seeking || FAILED(seeking->GetDuration(&duration))) return 0;
    return duration / 10;
}

bool MediaPlayerBus::CanPlay() const { return !FMetadata.Empty(); }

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

void MediaPlayerBus::Seek(LONGLONG Offset) {
    // At 58 s of a 60 s file, an offset of +5 s lands on 60 s and one of -70 s on 0. CanSeek has
    // found a length above 0, so the bounds are in order.
    if (CanSeek()) SeekTo(std::clamp(Position() + Offset, LONGLONG{0}, Length()));
}

void MediaPlayerBus::SetPosition(LONGLONG Position) {
    // Both ends count as inside: 0 and Length() itself are accepted. Anything beyond is ignored,
    // where Seek would clamp it.
    if (!CanSeek() || Position < 0 || Position > Length()) return;
    SeekTo(Position);
}

void MediaPlayerBus::SeekTo(LONGLONG Microseconds) {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(FGraph);
    if (!seeking) return;
    LONGLONG position = Microseconds * 10;
    // The stop position is left as it is, and a refused seek returns before Seeked, so clients
    // hear only of jumps the graph accepted.
    if (FAILED(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)))
        return;
    if (FService) FService->Seeked(Microseconds);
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
    // What was read belongs to the previous graph contents. Until the scheduled publish reads it
    // again, CanPlay is false and Play, Pause, Stop and seeks do nothing.
    if (Event == ceFileRendered || Event == ceActive || Event == ceFileRendering) FMetadata = {};
    // Opening the same file twice still gives two track ids, so clients see a new track.
    if (Event == ceFileRendered) ++FTrack;
    SchedulePublish();
}

HRESULT MediaPlayerBus::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::iid || riid == IEvent::iid) {
        *ppv = static_cast<IEvent*>(this);
        // No reference is added, as AddRef and Release only return 1; the owner alone decides how
        // long this object lives.
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void MediaPlayerBus::SchedulePublish() {
    if (FPublishPending) return;
    FPublishPending = true;
    FDeferred.Post([this] {
        // Cleared before publishing, so a change raised during PublishChanges schedules another
        // run instead of being lost.
        FPublishPending = false;
        PublishChanges();
    });
}

// The first filter that is a file source with a name describes the track; the rest are not looked
// at. If it also offers IAMMediaContent, its title replaces the file name, so /films/a.avi shows
// as a.avi unless a title can be read. When no filter qualifies, FMetadata stays empty.
void MediaPlayerBus::ReadMetadata() {
    FMetadata = {};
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
        std::u16string title = FileName(*path);
        ComPtr<IAMMediaContent> content;
        if (SUCCEEDED(filters[i]->QueryInterface(IAMMediaContent::iid, content.PutVoid()))) {
            LPWSTR tag = nullptr;
            const HRESULT titled = content->get_Title(&tag);
            if (std::optional<std::u16string> t = TakeString(titled, tag)) title = *t;
        }
        FMetadata.TrackId = "/org/vantaro/Track/" + std::to_string(FTrack);
        FMetadata.Length = Length();
        FMetadata.Title = std::move(title);
        FMetadata.File = std::move(*path);
        return;
    }
}

void MediaPlayerBus::PublishChanges() {
    // Must come first, since CanPlay and CanSeek below depend on FMetadata.
    if (FMetadata.Empty() && FGraph && FGraph->Active()) ReadMetadata();
    std::vector<std::string> changed;
    // Compares a value with the one last noted, stores it and adds the property names it stands
    // for; CanPlay and CanPause change together, so they share one call. With nothing changed, no
    // signal goes out.
    auto note = [&changed](std::initializer_list<const char*> names, auto& last, auto now) {
        if (last == now) return;
        last = now;
        changed.insert(changed.end(), names.begin(), names.end());
    };
    note({"Metadata"}, FPublishedMetadata, FMetadata);
    note({"PlaybackStatus"}, FStatus, PlaybackStatus());
    note({"Volume"}, FVolume, Volume());
    note({"CanPlay", "CanPause"}, FCanPlay, CanPlay());
    note({"CanSeek"}, FCanSeek, CanSeek());
    if (!changed.empty() && FService) FService->PropertiesChanged(changed);
}

}  // namespace vantaro
