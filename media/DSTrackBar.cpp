/*
 * Shows a graph's playing position on a track bar and turns the user's moves into seeks. Control
 * events from the graph start and stop a timer, whose ticks run UpdatePosition and then Show;
 * UpdateMedia sets the bar's length, and Reset empties and disables it. Each move of the bar ends
 * in Changed, which seeks only if FFollowing is false, that is, if the code did not make the move
 * itself, and if FCanSeek is set. The bar counts milliseconds, the graph 100-ns units.
 */
#include "DSTrackBar.h"

#include "DirectShowError.h"
#include "FilterGraph.h"

#include "platform/dshow/interfaces/EventCodes.h"

#include <algorithm>
#include <limits>

namespace vantaro {

namespace {

constexpr LONGLONG UnitsPerMillisecond = 10'000;

}  // namespace

TDSTrackBar::TDSTrackBar(TComponent* AOwner) : TTrackBar(AOwner), FTimer(new TTimer(this)) {
    SetTickStyle(tsNone);
    // In milliseconds: a line step is one second, a page step ten.
    SetLineSize(1000);
    SetPageSize(10000);
    // Four updates a second, but only once a graph is playing.
    FTimer->SetInterval(250);
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer([this](TObject*) { UpdatePosition(); });
    // Needs FTimer, which the initializer list has already created.
    Reset();
}

TDSTrackBar::~TDSTrackBar() {
    BeginDestruction();
    SetFilterGraph(nullptr);
}

void TDSTrackBar::Notification(TComponent* AComponent, TOperation Operation) {
    TTrackBar::Notification(AComponent, Operation);
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph)) {
        // The graph is going away, so it is not called again, not even to remove the notifier.
        FFilterGraph = nullptr;
        Reset();
    }
}

void TDSTrackBar::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    if (FFilterGraph) {
        FFilterGraph->RemoveEventNotifier(this);
        FFilterGraph->RemoveFreeNotification(this);
    }
    FFilterGraph = Value;
    if (Value) {
        Value->InsertEventNotifier(this);
        Value->FreeNotification(this);  // told when the graph goes, whoever owns it
    }
    // A bar being destroyed only detaches; what follows would still work on its timer and range.
    if (ComponentState().Contains(csDestroying)) return;
    UpdateMedia();
    // Catches up with a graph that was already playing when attached, whose cePlay went by
    // unheard. FCanSeek implies a graph here: with none, UpdateMedia has just cleared it through
    // Reset.
    if (FCanSeek && FFilterGraph->GetState() == gsPlaying) FTimer->SetEnabled(true);
}

// ---- showing the graph ---------------------------------------------------------

ComPtr<IMediaSeeking> TDSTrackBar::Seeking() const {
    ComPtr<IMediaSeeking> seeking;
    // An inactive graph yields null, which each caller checks for.
    if (FFilterGraph && FFilterGraph->Active())
        FFilterGraph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
    return seeking;
}

void TDSTrackBar::Show(LONGLONG Value) {
    FFollowing = true;
    // Clamped in 64 bits before narrowing, so a large position cannot wrap: with Max 60000, 60250
    // shows as 60000.
    SetPosition(static_cast<int>(std::clamp<LONGLONG>(Value, Min(), Max())));
    FFollowing = false;
}

void TDSTrackBar::Reset() {
    FTimer->SetEnabled(false);
    FCanSeek = false;
    // Shrinking the range can move the position, which must not be taken for a seek by the user.
    FFollowing = true;
    SetMax(0);
    FFollowing = false;
    SetEnabled(false);
}

void TDSTrackBar::UpdateMedia() {
    ComPtr<IMediaSeeking> seeking = Seeking();
    LONGLONG duration = 0;
    // Without a seeking interface or a positive duration there is no scale to show, so the bar is
    // emptied.
    if (!seeking || FAILED(seeking->GetDuration(&duration)) || duration <= 0) {
        Reset();
        return;
    }
    // 90 seconds are 900,000,000 units, giving 90,000. The cap at the int maximum is reached after
    // about 24.8 days.
    const LONGLONG milliseconds =
        std::min<LONGLONG>(duration / UnitsPerMillisecond, std::numeric_limits<int>::max());
    // Media with a length but no absolute seeking still gets its range and position, on a disabled
    // bar that the timer does not follow.
    FCanSeek = FFilterGraph->GetSeekCaps().Contains(TSeekingCap::CanSeekAbsolute);
    FFollowing = true;
    SetMax(static_cast<int>(milliseconds));
    FFollowing = false;
    SetEnabled(FCanSeek);
    UpdatePosition();
}

void TDSTrackBar::UpdatePosition() {
    ComPtr<IMediaSeeking> seeking = Seeking();
    LONGLONG position = 0;
    // While the user drags the thumb, ticks leave it alone; otherwise they would pull it back to
    // the playing position.
    if (!seeking || Tracking() || FAILED(seeking->GetCurrentPosition(&position))) return;
    Show(position / UnitsPerMillisecond);
}

// ---- seeking -----------------------------------------------------------------------

void TDSTrackBar::Changed() {
    if (!FFollowing && FCanSeek) {
        if (ComPtr<IMediaSeeking> seeking = Seeking()) {
            // Widened before multiplying, as an int would overflow beyond about 214 seconds: 1500
            // ms become 15,000,000 units. The stop position is left unchanged.
            LONGLONG position = static_cast<LONGLONG>(Position()) * UnitsPerMillisecond;
            CheckDSError(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                               AM_SEEKING_NoPositioning));
        }
    }
    // Runs for moves by the timer as well as by the user.
    TTrackBar::Changed();
}

// ---- object model --------------------------------------------------------------

HRESULT TDSTrackBar::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only the event interface is offered. No reference is taken, since AddRef and Release do not
    // count.
    if (riid != IUnknown::iid && riid != IEvent::iid) return E_NOINTERFACE;
    *ppv = static_cast<IEvent*>(this);
    return S_OK;
}

ULONG TDSTrackBar::AddRef() { return static_cast<ULONG>(-1); }
ULONG TDSTrackBar::Release() { return static_cast<ULONG>(-1); }

// ---- IEvent --------------------------------------------------------------------------

void TDSTrackBar::GraphEvent(LONG Event, LONG_PTR, LONG_PTR) {
    if (Event != EC_COMPLETE) return;
    // The last tick may lie up to 250 ms before the end, so the final position is set here: the
    // graph's stop position, or the end of the bar if that cannot be read.
    FTimer->SetEnabled(false);
    ComPtr<IMediaSeeking> seeking = Seeking();
    LONGLONG stop = 0;
    if (seeking && SUCCEEDED(seeking->GetStopPosition(&stop)))
        Show(stop / UnitsPerMillisecond);
    else
        Show(Max());
}

// Play, pause and stop come before the graph is told, so the timer takes over from
// there; the position shown on pause and stop is where the graph stands.
void TDSTrackBar::ControlEvent(TControlEvent Event, LONG Param) {
    switch (Event) {
        case cePlay:
            FTimer->SetEnabled(FCanSeek);
            break;
        case cePause:
        case ceStop:
            FTimer->SetEnabled(false);
            UpdatePosition();
            break;
        case ceFileRendering:
        case ceDVDRendering:
            // The old length no longer applies; the bar stays empty until the rendered event
            // measures the new media.
            Reset();
            break;
        case ceFileRendered:
        case ceDVDRendered:
            UpdateMedia();
            break;
        case ceActive:
            // Only deactivation matters; after activation the length comes with the rendered
            // event.
            if (Param == 0) Reset();
            break;
    }
}

}  // namespace vantaro
