/*
 * Keeps the list of filters that make up a media graph and turns calls on the graph into work on
 * those filters, on their pins or on the helper objects for state, events and seeking. A building
 * call takes the building lock, checks that the graph may change, and hands pins to a fresh
 * IntelligentConnect; opening a file first waits for a SourceLoading and then adds its source like
 * any other filter. Three locks split the shared state: one for the filter list, one for the
 * opening in progress, one for building. Methods work on copies of the list, so no list lock is
 * held while filters are connected, stopped or joined. The atomic flags aborted_ and opening_
 * carry news between threads without waiting for a lock.
 */
#include "platform/dshow/graph/FilterGraphManager.h"

#include "platform/dshow/graph/EnumFilters.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/ffmpeg/FfmpegLog.h"
#include "platform/dshow/graph/GraphDescription.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/graph/IntelligentConnect.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/graph/SourceLoading.h"
#include "platform/dshow/graph/SubtitleRendering.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Utf16.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>

namespace vantaro {

namespace {

// How long StopWhenReady lets the renderers fill before it stops.
constexpr LONG kReadyWaitMs = 5000;

// What changing a graph answers while it opens a file.
constexpr HRESULT kBusyOpening = HRESULT_FROM_WIN32(ERROR_BUSY);

}  // namespace

// state_ and seeking_ get a callback to Filters() instead of a list, so they can ask for the
// membership of the moment. The initialisers lean on the declaration order in the class:
// windowing_ and log_ come before events_, and events_ before state_, because each is used to make
// a later one.
FilterGraphManager::FilterGraphManager(GraphWindowing windowing)
    : windowing_(std::move(windowing)),
      events_(MakeCom<EventQueue>(windowing_.post)),
      state_([this] { return Filters(); }, events_, log_),
      seeking_([this] { return Filters(); }, state_) {
    FfmpegLog::Install();
}

// Takes the graph down in the order its parts depend on each other: no more log messages, then no
// more streaming, then no connections, and last the filters leave. A filter is told to leave only
// when all are disconnected, so none loses its graph while still tied to a neighbour.
FilterGraphManager::~FilterGraphManager() {
    FfmpegLog::RemoveSink(&log_);
    state_.Stop();
    for (auto& filter : Filters()) DisconnectAll(filter.Get());
    for (auto& filter : Filters()) {
        state_.FilterRemoving(filter.Get());
        filter->JoinFilterGraph(nullptr, nullptr);
    }
    std::lock_guard lock(filtersMutex_);
    filters_.clear();
}

HRESULT FilterGraphManager::QueryInterface(REFIID riid, void** ppv) {
    if (riid == IMediaEventSink::iid) {
        if (!ppv) return E_POINTER;
        return events_->QueryInterface(riid, ppv);
    }
    return Base::QueryInterface(riid, ppv);
}

// ---- membership --------------------------------------------------------------

std::vector<ComPtr<IBaseFilter>> FilterGraphManager::Filters() {
    // The copy holds a reference to each filter, so a caller can loop over it without the lock
    // while filters are added or removed. RenderFile depends on this when it removes filters
    // inside such a loop.
    std::lock_guard lock(filtersMutex_);
    std::vector<ComPtr<IBaseFilter>> result;
    for (auto& e : filters_) result.push_back(e.filter);
    return result;
}

bool FilterGraphManager::Contains(IBaseFilter* filter) {
    std::lock_guard lock(filtersMutex_);
    return std::any_of(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.filter.Get() == filter; });
}

// The caller must hold filtersMutex_, which is not recursive, so the list is read here without
// locking. An empty request falls back to the registered friendly name of the filter's class, then
// to "Filter".
std::u16string FilterGraphManager::UniqueName(IBaseFilter* filter, LPCWSTR requested, bool* renamed) {
    std::u16string base(WideView(requested));
    if (base.empty()) {
        CLSID clsid{};
        if (SUCCEEDED(filter->GetClassID(&clsid)))
            if (auto entry = ClassRegistry::Instance().Find(clsid)) base = entry->friendlyName;
        if (base.empty()) base = u"Filter";
    }
    // MAX_FILTER_NAME counts the terminating null, so a name may be one character shorter.
    const std::size_t limit = MAX_FILTER_NAME - 1;
    if (base.size() > limit) base.resize(limit);
    auto taken = [&](const std::u16string& name) {
        return std::any_of(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.name == name; });
    };
    *renamed = false;
    if (!taken(base)) return base;
    *renamed = true;
    // Tries numbers from 1 until a name is free: a second "Video" becomes "Video 0001", a third
    // "Video 0002". The base is cut to make room for the tail, so a name already at the limit
    // loses its last five characters to " 0001", and six once n reaches 10000.
    for (int n = 1;; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %04d", n);
        std::u16string tail(suffix, suffix + std::char_traits<char>::length(suffix));
        std::u16string name = base.substr(0, limit - tail.size()) + tail;
        if (!taken(name)) return name;
    }
}

HRESULT FilterGraphManager::AddFilter(IBaseFilter* pFilter, LPCWSTR pName) {
    if (!pFilter) return E_POINTER;
    if (Opening()) return kBusyOpening;
    if (Contains(pFilter)) return E_INVALIDARG;
    bool renamed = false;
    std::u16string name;
    {
        // Choosing the name and storing it happen under one lock, so two threads adding filters
        // cannot both take the same name.
        std::lock_guard lock(filtersMutex_);
        name = UniqueName(pFilter, pName, &renamed);
        filters_.push_back(Entry{ComPtr<IBaseFilter>(pFilter), name});
    }
    // Called with the lock released, since a joining filter may call back into the graph and a
    // second lock on this thread would hang. The entry is already in the list, so such a call
    // finds the filter under its final name; a refusal takes the entry out again.
    HRESULT hr = pFilter->JoinFilterGraph(this, name.c_str());
    if (FAILED(hr)) {
        std::lock_guard lock(filtersMutex_);
        std::erase_if(filters_, [&](const Entry& e) { return e.filter.Get() == pFilter; });
        log_.Write("Filter " + Narrow(name) + " refused to join the graph: " + HResultText(hr));
        return hr;
    }
    state_.FilterAdded(pFilter);
    log_.Write("Added filter " + Narrow(name));
    // VFW_S_DUPLICATE_NAME is a success code: the filter is in the graph, under a changed name.
    return renamed ? VFW_S_DUPLICATE_NAME : S_OK;
}

void FilterGraphManager::DisconnectAll(IBaseFilter* filter) {
    for (auto& pin : PinsOf(filter)) {
        ComPtr<IPin> peer;
        // Each pin keeps its own side of a connection, so both ends have to be told. The peer goes
        // first, because it can no longer be found once this pin has let go.
        if (pin->ConnectedTo(peer.Put()) == S_OK && peer) peer->Disconnect();
        pin->Disconnect();
    }
}

HRESULT FilterGraphManager::RemoveFilter(IBaseFilter* pFilter) {
    if (!pFilter) return E_POINTER;
    if (Opening()) return kBusyOpening;
    if (!Contains(pFilter)) return VFW_E_NOT_FOUND;
    std::u16string name = NameOf(pFilter);
    bool connected = false;
    for (auto& pin : PinsOf(pFilter)) connected = connected || IsConnected(pin.Get());
    // An unconnected filter carries no stream, so it is stopped alone and the rest of the graph
    // plays on. A connected one takes part in the flow of data, and its pins cannot be parted
    // while that flows.
    if (state_.Target() != State_Stopped) {
        if (connected) {
            log_.Write("Removing connected filter " + Narrow(name) + " stops the graph");
            state_.Stop();
        } else {
            pFilter->Stop();
        }
    }
    DisconnectAll(pFilter);
    state_.FilterRemoving(pFilter);
    // The list may own the last reference, and erasing the entry would then destroy the filter
    // before JoinFilterGraph(nullptr) is called on it.
    ComPtr<IBaseFilter> keep(pFilter);
    {
        std::lock_guard lock(filtersMutex_);
        std::erase_if(filters_, [&](const Entry& e) { return e.filter.Get() == pFilter; });
    }
    pFilter->JoinFilterGraph(nullptr, nullptr);
    log_.Write("Removed filter " + Narrow(name));
    return S_OK;
}

// The enumerator is given the list as it stands now; filters added later do not appear in it. The
// class name is qualified because this method's own name hides it.
HRESULT FilterGraphManager::EnumFilters(IEnumFilters** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = MakeCom<vantaro::EnumFilters>(Filters()).Detach();
    return S_OK;
}

HRESULT FilterGraphManager::FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) {
    if (!pName || !ppFilter) return E_POINTER;
    *ppFilter = nullptr;
    // The match is exact, including case. The reference for the caller is taken while the lock
    // still keeps the entry in place.
    std::lock_guard lock(filtersMutex_);
    for (auto& e : filters_)
        if (e.name == WideView(pName)) return e.filter.CopyTo(ppFilter);
    return VFW_E_NOT_FOUND;
}

// ---- connections -------------------------------------------------------------

FilterGraphManager::BuildingScope::BuildingScope(FilterGraphManager& graph)
    : graph_(graph), nested_(graph.builder_.load() == std::this_thread::get_id()) {
    // The mutex is not recursive, so a thread that already builds must not lock it again.
    // Comparing ids without the lock works because a thread's own id can be in builder_ only if
    // that thread put it there.
    if (nested_) return;
    graph_.buildingMutex_.lock();
    graph_.builder_ = std::this_thread::get_id();
}

FilterGraphManager::BuildingScope::~BuildingScope() {
    if (nested_) return;
    // The id is cleared before unlocking. The other way round, the next builder could store its id
    // first and have it wiped here, and its nested calls would then hang on the lock.
    graph_.builder_ = std::thread::id();
    graph_.buildingMutex_.unlock();
}

// Called with a BuildingScope held, so the state is read after any wait for another thread's
// build. During an opening the event loop can call in again on the building thread; its scope is
// nested, gets past the lock and is turned away here as busy. The abort flag is cleared last, so a
// refused call leaves a pending abort standing.
HRESULT FilterGraphManager::BuildCheck() {
    if (Opening()) return kBusyOpening;
    if (state_.Target() != State_Stopped) return VFW_E_NOT_STOPPED;
    aborted_ = false;
    return S_OK;
}

HRESULT FilterGraphManager::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) {
    if (!ppinOut || !ppinIn) return E_POINTER;
    if (Opening()) return kBusyOpening;
    if (state_.Target() != State_Stopped) return VFW_E_NOT_STOPPED;
    // Both pins must belong to filters of this graph, since the graph can stop and disconnect only
    // what is in its list.
    auto outOwner = OwnerOf(ppinOut), inOwner = OwnerOf(ppinIn);
    if (!outOwner || !inOwner || !Contains(outOwner.Get()) || !Contains(inOwner.Get())) return VFW_E_NOT_IN_GRAPH;
    if (DirectionOf(ppinOut) != PINDIR_OUTPUT || DirectionOf(ppinIn) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    // With A already feeding B, joining an output of B to an input of A would close a loop, so it
    // is refused.
    if (IsUpstreamOf(inOwner.Get(), outOwner.Get())) return VFW_E_CIRCULAR_GRAPH;
    HRESULT hr = ppinOut->Connect(ppinIn, pmt);
    if (log_.Enabled()) {
        std::string line = "Connect " + Narrow(NameOf(outOwner.Get())) + " [" + Narrow(NameOf(ppinOut)) +
                           "] directly to " + Narrow(NameOf(inOwner.Get())) + " [" + Narrow(NameOf(ppinIn)) +
                           "]: " + HResultText(hr);
        AM_MEDIA_TYPE mt{};
        // The type in the log is the one the pins agreed on, which a null or partial pmt does not
        // tell. Its format block belongs to this method and has to be freed.
        if (SUCCEEDED(hr) && SUCCEEDED(ppinOut->ConnectionMediaType(&mt))) {
            line += ", type " + DescribeMediaType(mt);
            FreeMediaType(mt);
        }
        log_.Write(line);
    }
    return hr;
}

HRESULT FilterGraphManager::Reconnect(IPin* ppin) { return ReconnectEx(ppin, nullptr); }

HRESULT FilterGraphManager::ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) {
    if (!ppin) return E_POINTER;
    if (Opening()) return kBusyOpening;
    if (state_.Target() != State_Stopped) return VFW_E_NOT_STOPPED;
    ComPtr<IPin> peer;
    if (ppin->ConnectedTo(peer.Put()) != S_OK || !peer) return VFW_E_NOT_CONNECTED;
    // ppin may be either end, but Connect must be called on the output, so the two are sorted by
    // direction first.
    IPin* out = DirectionOf(ppin) == PINDIR_OUTPUT ? ppin : peer.Get();
    IPin* in = out == ppin ? peer.Get() : ppin;
    AM_MEDIA_TYPE old{};
    // The type is read before the pins part, because a disconnected pin has none to give.
    out->ConnectionMediaType(&old);
    out->Disconnect();
    in->Disconnect();
    HRESULT hr = out->Connect(in, pmt);
    if (FAILED(hr) && pmt) out->Connect(in, &old);  // keep the old connection when the new type is refused
    FreeMediaType(old);
    log_.Write("Reconnect " + Narrow(NameOf(out)) + ": " + HResultText(hr));
    // The refusal is returned even when the old connection was put back, so a failure here does
    // not mean the pins are apart.
    return hr;
}

HRESULT FilterGraphManager::Disconnect(IPin* ppin) {
    if (!ppin) return E_POINTER;
    // Breaks one end only; the peer needs a call of its own, as DisconnectAll makes.
    return ppin->Disconnect();
}

HRESULT FilterGraphManager::Connect(IPin* ppinOut, IPin* ppinIn) {
    BuildingScope building(*this);
    HRESULT hr = BuildCheck();
    if (FAILED(hr)) return hr;
    return IntelligentConnect(*this).Connect(ppinOut, ppinIn);
}

HRESULT FilterGraphManager::Render(IPin* ppinOut) { return RenderEx(ppinOut, 0, nullptr); }

HRESULT FilterGraphManager::RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) {
    // The context must be null and one flag is known. With that flag being 1, dwFlags 1 passes,
    // while 3 leaves 2 after the mask and is refused.
    if (pvContext || (dwFlags & ~AM_RENDEREX_RENDERTOEXISTINGRENDERERS)) return E_INVALIDARG;
    BuildingScope building(*this);
    HRESULT hr = BuildCheck();
    if (FAILED(hr)) return hr;
    return IntelligentConnect(*this).Render(pPinOut, dwFlags);
}

HRESULT FilterGraphManager::AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                                            IBaseFilter** ppFilter) {
    if (!lpcwstrFileName || !ppFilter) return E_POINTER;
    *ppFilter = nullptr;
    ComPtr<IFilterGraph2> keep(this);  // code run while the file opens may let the graph go
    // Declared after keep so that it is destroyed before it: leaving the scope unlocks a member of
    // the graph, which must still exist.
    BuildingScope building(*this);
    // The graph need not be stopped to gain a source, so BuildCheck is not used. The busy test
    // comes before aborted_ is cleared, or a call made during an opening would wipe out that
    // opening's abort.
    if (Opening()) return kBusyOpening;
    aborted_ = false;
    ComPtr<IBaseFilter> source;
    HRESULT hr = OpenFileSource(lpcwstrFileName, lpcwstrFilterName, &source);
    if (SUCCEEDED(hr)) *ppFilter = source.Detach();
    return hr;
}

HRESULT FilterGraphManager::RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpwstrPlayList) {
    if (!lpcwstrFile) return E_POINTER;
    if (lpwstrPlayList) return E_INVALIDARG;
    ComPtr<IFilterGraph2> keep(this);  // code run while the file opens may let the graph go
    BuildingScope building(*this);
    HRESULT hr = BuildCheck();
    if (FAILED(hr)) return hr;
    // Remembers who was there already, so that a failed build removes just the newcomers.
    auto before = Filters();
    log_.Write("RenderFile " + Narrow(WideView(lpcwstrFile)));

    ComPtr<IBaseFilter> source;
    hr = OpenFileSource(lpcwstrFile, nullptr, &source);
    // No clean-up is needed here, because OpenFileSource adds the source as its last step.
    if (FAILED(hr)) {
        log_.Write("RenderFile " + Narrow(WideView(lpcwstrFile)) + ": " + HResultText(hr));
        return hr;
    }

    IntelligentConnect builder(*this);
    SubtitleRendering subtitles(*this, WideView(lpcwstrFile), source.Get());
    subtitles.Prepare();
    auto pins = PinsOf(source.Get(), PINDIR_OUTPUT);
    // The source's own subtitle pins are replaced by those SubtitleRendering offers, which may
    // belong to other filters. They go to the end of the list, so the other streams are rendered
    // first.
    std::erase_if(pins, [](const ComPtr<IPin>& pin) { return IsSubtitlePin(pin.Get()); });
    for (auto& pin : subtitles.SubtitlePins()) pins.push_back(pin);
    int rendered = 0, videoFailed = 0, audioFailed = 0, otherFailed = 0;
    HRESULT streamFault = S_OK;  // why a stream was left out, when its data is at fault
    for (auto& out : pins) {
        // A pin may have been connected by an earlier step, and rendering it again would fail and
        // count as a lost stream.
        if (IsConnected(out.Get())) continue;
        const bool sideCar = OwnerOf(out.Get()).Get() != source.Get();  // counts for nothing either way
        HRESULT pinResult = builder.Render(out.Get(), 0);
        if (SUCCEEDED(pinResult)) {
            if (!sideCar) ++rendered;
            continue;
        }
        log_.Write("Stream " + Narrow(NameOf(out.Get())) + " left out: " + HResultText(pinResult));
        const StreamKind kind = StreamKindOf(out.Get());
        // A side-car, or subtitles no filter takes: the file plays without them.
        if (sideCar || kind == StreamKind::Subtitle) continue;
        // The first fault is kept and is reported only if nothing at all could be rendered.
        if (IsStreamFault(pinResult) && SUCCEEDED(streamFault)) streamFault = pinResult;
        switch (kind) {
            case StreamKind::Video: ++videoFailed; break;
            case StreamKind::Audio: ++audioFailed; break;
            case StreamKind::Subtitle: break;
            case StreamKind::Other: ++otherFailed; break;
        }
    }
    subtitles.Finish();
    if (rendered == 0 || aborted_) {
        // Nothing rendered, or the build was called off part way: leave the graph
        // as it was.
        for (auto& f : Filters())
            if (std::none_of(before.begin(), before.end(), [&](const ComPtr<IBaseFilter>& b) { return b.Get() == f.Get(); }))
                RemoveFilter(f.Get());
        // An abort outweighs a fault in the data, and that outweighs the general answer. Partial
        // success is sorted below: one video stream rendered and one audio stream failed gives
        // VFW_S_AUDIO_NOT_RENDERED, while losses of both kinds, or of any other kind, give
        // VFW_S_PARTIAL_RENDER.
        hr = aborted_ ? E_ABORT : FAILED(streamFault) ? streamFault : VFW_E_CANNOT_RENDER;
    } else if (videoFailed + audioFailed + otherFailed == 0) {
        hr = S_OK;
    } else if (videoFailed == 0 && otherFailed == 0) {
        hr = VFW_S_AUDIO_NOT_RENDERED;
    } else if (audioFailed == 0 && otherFailed == 0) {
        hr = VFW_S_VIDEO_NOT_RENDERED;
    } else {
        hr = VFW_S_PARTIAL_RENDER;
    }
    log_.Write("RenderFile " + Narrow(WideView(lpcwstrFile)) + ": " + HResultText(hr));
    return hr;
}

HRESULT FilterGraphManager::OpenFileSource(LPCWSTR fileName, LPCWSTR filterName, ComPtr<IBaseFilter>* source) {
    *source = nullptr;
    auto loading = SourceLoading::Start(std::u16string(WideView(fileName)), windowing_.makeSignal());
    {
        std::lock_guard lock(openingMutex_);
        loading_ = loading;
    }
    opening_ = true;
    // Closes a gap with Abort, which sets the flag before it looks for loading_. If it looked too
    // early and found nothing, the flag is already set and is seen here; if it looks later, it
    // finds the loading and cancels it itself.
    if (aborted_) loading->Cancel();
    SourceLoading::Outcome outcome = loading->Wait();
    // Has to be reset before AddFilter below, which would otherwise refuse the source as busy.
    opening_ = false;
    {
        std::lock_guard lock(openingMutex_);
        loading_ = nullptr;
    }
    // Written before the result is tested, so a failed opening leaves its trace in the log too.
    for (auto& line : outcome.log) log_.Write(line);
    if (FAILED(outcome.result)) return outcome.result;
    // Catches an abort that came too late to stop the loading; the source is then dropped without
    // joining the graph.
    if (aborted_) return E_ABORT;
    HRESULT hr = AddFilter(outcome.source.Get(), filterName ? filterName : fileName);
    if (FAILED(hr)) return hr;
    *source = outcome.source;
    return S_OK;
}

void FilterGraphManager::CancelOpening() {
    std::shared_ptr<SourceLoading> loading;
    {
        std::lock_guard lock(openingMutex_);
        // The copy keeps the loading alive if OpenFileSource clears loading_ meanwhile, and lets
        // Cancel run without the lock held.
        loading = loading_;
    }
    if (loading) loading->Cancel();
}

HRESULT FilterGraphManager::SetLogFile(DWORD_PTR hFile) {
    if (hFile == 0) {
        // The sink goes first, so that FFmpeg messages stop coming before the file is taken away.
        FfmpegLog::RemoveSink(&log_);
        log_.SetFile(0);
        return S_OK;
    }
    // The handle is used as a file descriptor. The range is tested before the cast, which could
    // turn a larger value into a different descriptor; F_GETFD then fails for a number that is not
    // open.
    if (hFile > static_cast<DWORD_PTR>(INT_MAX) || ::fcntl(static_cast<int>(hFile), F_GETFD) < 0) return E_HANDLE;
    log_.SetFile(static_cast<int>(hFile));
    log_.Write("Build log started");
    FfmpegLog::AddSink(&log_);
    return S_OK;
}

HRESULT FilterGraphManager::Abort() {
    // Takes no building lock, so another thread can call it in the middle of a build. The flag
    // must be set before the cancelling, as OpenFileSource relies on that order.
    aborted_ = true;
    CancelOpening();
    return S_OK;
}

// S_FALSE is a success code too, so callers must compare with S_OK; SUCCEEDED would be true in
// both cases. The answer stays S_FALSE until a later build clears the flag.
HRESULT FilterGraphManager::ShouldOperationContinue() { return aborted_ ? S_FALSE : S_OK; }

// ---- running -------------------------------------------------------------------

HRESULT FilterGraphManager::Run() { return Opening() ? kBusyOpening : state_.Run(); }
HRESULT FilterGraphManager::Pause() { return Opening() ? kBusyOpening : state_.Pause(); }

// Stopping also gives up a file being opened: the user no longer wants it.
HRESULT FilterGraphManager::Stop() {
    // There is no busy test, since Stop has to work during an opening. aborted_ is left alone, so
    // a build that is past its opening is not called off by this.
    CancelOpening();
    return state_.Stop();
}

HRESULT FilterGraphManager::StopWhenReady() {
    if (Opening()) return kBusyOpening;
    HRESULT hr = state_.Pause();
    if (FAILED(hr)) return hr;
    FILTER_STATE ignored;
    // The result is ignored: if the renderers are not ready within 5000 ms, the graph is stopped
    // all the same.
    state_.GetState(kReadyWaitMs, &ignored);
    return state_.Stop();
}

HRESULT FilterGraphManager::GetState(LONG msTimeout, OAFilterState* pfs) {
    if (!pfs) return E_POINTER;
    // A local is needed because the two interfaces use different types for the state. It is handed
    // out whatever the result, since the wait can end with the change still under way.
    FILTER_STATE state = State_Stopped;
    HRESULT hr = state_.GetState(msTimeout, &state);
    *pfs = state;
    return hr;
}

HRESULT FilterGraphManager::GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_FilterGraph;
    return S_OK;
}

// The start time passed in is not used; this does the same as the IMediaControl form.
HRESULT FilterGraphManager::Run(REFERENCE_TIME) { return Opening() ? kBusyOpening : state_.Run(); }

HRESULT FilterGraphManager::GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) {
    // The unsigned timeout has to fit a signed one: 5000 stays 5000, while INFINITE (0xFFFFFFFF)
    // and other values above INT_MAX become -1.
    LONG timeout = dwMilliSecsTimeout > static_cast<DWORD>(INT_MAX) ? -1 : static_cast<LONG>(dwMilliSecsTimeout);
    return state_.GetState(timeout, State);
}

HRESULT FilterGraphManager::SetSyncSource(IReferenceClock* pClock) { return state_.SetSyncSource(pClock); }
HRESULT FilterGraphManager::GetSyncSource(IReferenceClock** pClock) { return state_.GetSyncSource(pClock); }
HRESULT FilterGraphManager::SetDefaultSyncSource() { return state_.SetDefaultSyncSource(); }

// ---- events --------------------------------------------------------------------

HRESULT FilterGraphManager::GetEvent(LONG* c, LONG_PTR* p1, LONG_PTR* p2, LONG t) { return events_->GetEvent(c, p1, p2, t); }

HRESULT FilterGraphManager::WaitForCompletion(LONG msTimeout, LONG* pEvCode) {
    // Cleared first, so a caller that ignores the error below reads 0 and not a stale code. A
    // graph that is not running would never complete, so waiting is refused.
    if (pEvCode) *pEvCode = 0;
    if (state_.Target() != State_Running) return VFW_E_WRONG_STATE;
    return events_->WaitForCompletion(msTimeout, pEvCode);
}

HRESULT FilterGraphManager::CancelDefaultHandling(LONG c) { return events_->CancelDefaultHandling(c); }
HRESULT FilterGraphManager::RestoreDefaultHandling(LONG c) { return events_->RestoreDefaultHandling(c); }
HRESULT FilterGraphManager::FreeEventParams(LONG c, LONG_PTR p1, LONG_PTR p2) { return events_->FreeEventParams(c, p1, p2); }
HRESULT FilterGraphManager::SetNotifyWindow(OAHWND h, LONG m, LONG_PTR d) { return events_->SetNotifyWindow(h, m, d); }
HRESULT FilterGraphManager::SetNotifyFlags(LONG f) { return events_->SetNotifyFlags(f); }
HRESULT FilterGraphManager::GetNotifyFlags(LONG* f) { return events_->GetNotifyFlags(f); }

// ---- seeking -------------------------------------------------------------------

HRESULT FilterGraphManager::GetCapabilities(DWORD* p) { return seeking_.GetCapabilities(p); }
HRESULT FilterGraphManager::CheckCapabilities(DWORD* p) { return seeking_.CheckCapabilities(p); }
HRESULT FilterGraphManager::IsFormatSupported(const GUID* f) { return seeking_.IsFormatSupported(f); }
HRESULT FilterGraphManager::GetTimeFormat(GUID* f) { return seeking_.GetTimeFormat(f); }
HRESULT FilterGraphManager::SetTimeFormat(const GUID* f) { return seeking_.SetTimeFormat(f); }
HRESULT FilterGraphManager::GetDuration(LONGLONG* d) { return seeking_.GetDuration(d); }
HRESULT FilterGraphManager::GetStopPosition(LONGLONG* s) { return seeking_.GetStopPosition(s); }
HRESULT FilterGraphManager::GetCurrentPosition(LONGLONG* c) { return seeking_.GetCurrentPosition(c); }
HRESULT FilterGraphManager::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) {
    return seeking_.SetPositions(c, cf, s, sf);
}
HRESULT FilterGraphManager::GetPositions(LONGLONG* c, LONGLONG* s) { return seeking_.GetPositions(c, s); }
HRESULT FilterGraphManager::GetAvailable(LONGLONG* e, LONGLONG* l) { return seeking_.GetAvailable(e, l); }
HRESULT FilterGraphManager::SetRate(double r) { return seeking_.SetRate(r); }
HRESULT FilterGraphManager::GetRate(double* r) { return seeking_.GetRate(r); }

// ---- sound ---------------------------------------------------------------------

std::vector<ComPtr<IBasicAudio>> FilterGraphManager::AudioRenderers() {
    std::vector<ComPtr<IBasicAudio>> result;
    // A filter counts as an audio renderer if it answers to IBasicAudio. The result follows the
    // order in which filters were added, so the getters ask the one added first.
    for (auto& f : Filters()) {
        ComPtr<IBasicAudio> audio;
        if (SUCCEEDED(QueryInterfaceAs(f.Get(), audio.Put())) && audio) result.push_back(audio);
    }
    return result;
}

HRESULT FilterGraphManager::put_Volume(LONG lVolume) {
    auto renderers = AudioRenderers();
    // The volume is not stored in the graph, so without a renderer there is nothing to set, and
    // one added later does not receive an earlier value.
    if (renderers.empty()) return E_NOTIMPL;
    HRESULT result = S_OK;
    for (auto& a : renderers) {
        HRESULT hr = a->put_Volume(lVolume);
        // The loop goes on after a failure and keeps the first one: S_OK, E_FAIL, S_OK returns
        // E_FAIL with the first and third renderer set.
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT FilterGraphManager::get_Volume(LONG* plVolume) {
    if (!plVolume) return E_POINTER;
    auto renderers = AudioRenderers();
    return renderers.empty() ? E_NOTIMPL : renderers.front()->get_Volume(plVolume);
}

HRESULT FilterGraphManager::put_Balance(LONG lBalance) {
    auto renderers = AudioRenderers();
    if (renderers.empty()) return E_NOTIMPL;
    HRESULT result = S_OK;
    for (auto& a : renderers) {
        HRESULT hr = a->put_Balance(lBalance);
        // As with the volume, one refusing renderer does not keep the others from being set.
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT FilterGraphManager::get_Balance(LONG* plBalance) {
    if (!plBalance) return E_POINTER;
    auto renderers = AudioRenderers();
    return renderers.empty() ? E_NOTIMPL : renderers.front()->get_Balance(plBalance);
}

// ---- site ----------------------------------------------------------------------

HRESULT FilterGraphManager::SetSite(IUnknown* pUnkSite) {
    // Null takes the site away; GetSite then answers E_FAIL and QueryService E_NOINTERFACE.
    site_ = pUnkSite;
    return S_OK;
}

HRESULT FilterGraphManager::GetSite(REFIID riid, void** ppvSite) {
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(riid, ppvSite);
}

ComPtr<IUnknown> FilterGraphManager::Site() { return site_; }

HRESULT FilterGraphManager::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    ComPtr<IServiceProvider> provider;
    if (site_) site_->QueryInterface(IServiceProvider::iid, provider.PutVoid());
    // Covers both having no site and having one that offers no services.
    if (!provider) return E_NOINTERFACE;
    return provider->QueryService(guidService, riid, ppvObject);
}

// ---- outside inspection ----------------------------------------------------------

HRESULT FilterGraphManager::Describe(std::string* text) {
    if (!text) return E_POINTER;
    // A shared lock lets several descriptions run side by side and holds back a new build until
    // the text is done.
    std::shared_lock reading(buildingMutex_, std::try_to_lock);
    if (!reading.owns_lock()) {
        // Never wait for the building thread: say what is going on instead.
        *text = "State: being built (ask again when it is done)\n";
        return S_OK;
    }
    *text = DescribeGraph(this);
    return S_OK;
}

}  // namespace vantaro
