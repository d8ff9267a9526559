// DvdNavigator's events and the played place: what changed at the data read is
// queued with its stream time and raised once playback gets there; the sub-picture
// decoder hears of palette, highlight and show/hide.
#include "platform/dshow/filters/dvd/DvdNavigatorParts.h"

#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include <cstring>
#include <utility>

namespace vantaro {

using namespace dvdnav_parts;

// Tells where the navigation stands, which can be ahead of what is on screen; PlayedMark answers
// for the latter. It reads volume_ unchecked, so a volume must be open. When no domain matches,
// the answer is Stop.
DVD_DOMAIN DvdNavigator::DomainNow() const {
    dvdnav_t* nav = volume_->nav;
    if (dvdnav_is_domain_vts(nav)) return DVD_DOMAIN_Title;
    if (dvdnav_is_domain_vtsm(nav)) return DVD_DOMAIN_VideoTitleSetMenu;
    if (dvdnav_is_domain_vmgm(nav)) return DVD_DOMAIN_VideoManagerMenu;
    if (dvdnav_is_domain_fp(nav)) return DVD_DOMAIN_FirstPlay;
    return DVD_DOMAIN_Stop;
}

// Compares the navigation with the values last reported and raises one event for each difference.
// Each new value is stored as it is raised, so a second call without a change raises nothing. It
// needs an open volume.
void DvdNavigator::CheckLocation() {
    dvdnav_t* nav = volume_->nav;
    DVD_DOMAIN domain = DomainNow();
    if (domain != domain_) {
        domain_ = domain;
        Raise(EC_DVD_DOMAIN_CHANGE, domain);
        // Title and chapter are forgotten on leaving the titles, so coming back from a menu to the
        // same title announces both again.
        if (domain != DVD_DOMAIN_Title) title_ = chapter_ = 0;
    }
    int32_t title = 0, part = 0;
    if (domain == DVD_DOMAIN_Title && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK &&
        title > 0) {
        if (static_cast<ULONG>(title) != title_) {
            title_ = static_cast<ULONG>(title);
            // Without this, going from chapter 1 of one title to chapter 1 of another would raise
            // no chapter event.
            chapter_ = 0;
            Raise(EC_DVD_TITLE_CHANGE, title);
        }
        if (part > 0 && static_cast<ULONG>(part) != chapter_) {
            chapter_ = static_cast<ULONG>(part);
            Raise(EC_DVD_CHAPTER_START, part);
        }
    }
    ULONG buttons = 0;
    int32_t button = 0;
    if (pci_t* pci = dvdnav_get_current_nav_pci(nav)) buttons = pci->hli.hl_gi.btn_ns;
    dvdnav_get_current_highlight(nav, &button);
    // The button number counts only while there are buttons; otherwise a leftover highlight number
    // would raise events with no menu showing.
    if (buttons != buttons_ || (buttons && static_cast<ULONG>(button) != button_)) {
        buttons_ = buttons;
        button_ = buttons ? static_cast<ULONG>(button) : 0;
        Raise(EC_DVD_BUTTON_CHANGE, static_cast<LONG_PTR>(buttons_), static_cast<LONG_PTR>(button_));
    }
    user_ops_t ops = dvdnav_get_restrictions(nav);
    std::uint32_t uops = 0;
    // The restrictions are a structure of bit fields. Copied into one integer they can be compared
    // and passed as a single event parameter, and the assertion stops the build if the sizes ever
    // differ.
    static_assert(sizeof ops == sizeof uops);
    std::memcpy(&uops, &ops, sizeof uops);
    if (uops != uops_) {
        uops_ = uops;
        Raise(EC_DVD_VALID_UOPS_CHANGE, static_cast<LONG_PTR>(uops));
    }
    // When no stream can be told, the last reported number stays and no event is raised. The
    // sub-picture check below works the same way.
    if (std::optional<int> audio = LogicalAudio(); audio && *audio != audioStream_) {
        audioStream_ = *audio;
        Raise(EC_DVD_AUDIO_STREAM_CHANGE, *audio);
    }
    if (std::optional<int> sub = LogicalSubpicture(); sub && *sub != subpictureStream_) {
        subpictureStream_ = *sub;
        Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, *sub);
    }
}

// Returns true when the menu, its button count or the selected button changed since the last call.
// Key 0 stands for no menu, which no real menu can produce because its count is above 0.
bool DvdNavigator::CheckHighlight() {
    std::uint64_t key = 0;
    if (pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav); pci && pci->hli.hl_gi.btn_ns > 0) {
        int32_t button = 0;
        dvdnav_get_current_highlight(volume_->nav, &button);
        // The count fills the low 8 bits, the button bits 8 to 15, and the menu's start time
        // begins at bit 24. Start time 1 with button 2 of 6 gives 0x1000206.
        key = std::uint64_t{pci->hli.hl_gi.hli_s_ptm} << 24 | std::uint64_t(button & 0xFF) << 8 | pci->hli.hl_gi.btn_ns;
    }
    // The exchange stores the new key while comparing the old one, so each change is reported
    // once.
    return std::exchange(highlightKey_, key) != key;
}

void DvdNavigator::SendSubpictureControl() {
    IPin* peer = subpicture_->pin->Peer();
    ComPtr<IDvdSubpictureControl> control;
    // With nothing connected, or a decoder without this interface, there is nobody to tell and the
    // call does nothing.
    if (!peer || FAILED(peer->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()))) return;
    DVD_SUBPICTURE_HIGHLIGHT highlight;
    bool shown = true;
    {
        // The lock covers only the gathering of values. The decoder is called after the block, so
        // it never runs under navMutex_.
        std::lock_guard nav(navMutex_);
        int32_t button = 0;
        dvdnav_highlight_area_t area{};
        pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
        if (pci && pci->hli.hl_gi.btn_ns > 0 && dvdnav_get_current_highlight(volume_->nav, &button) == DVDNAV_STATUS_OK &&
            button > 0 && dvdnav_get_highlight_area(pci, button, 0, &area) == DVDNAV_STATUS_OK) {
            highlight.Active = TRUE;
            // The area's end coordinates are inclusive while a RECT excludes its right and bottom
            // edge: sx 100 and ex 199 become 100 to 200, a width of 100.
            highlight.Area = RECT{area.sx, area.sy, area.ex + 1, area.ey + 1};
            for (int i = 0; i < 4; ++i) {
                // The upper 16 bits hold four colour indices and the lower 16 four contrasts, 4
                // bits each with entry 0 lowest. For 0x32107654, entry 0 gets colour 0 and
                // contrast 4, and entry 3 gets colour 3 and contrast 7.
                highlight.Color[i] = static_cast<BYTE>(area.palette >> (16 + 4 * i) & 0xF);
                highlight.Contrast[i] = static_cast<BYTE>(area.palette >> (4 * i) & 0xF);
            }
        }
        shown = SubpicturesShown();
    }
    if (havePalette_) control->SetPalette(palette_);
    control->SetHighlight(&highlight);
    control->ShowSubpictures(shown ? TRUE : FALSE);
}

// ---- events and the played place --------------------------------------------

REFERENCE_TIME DvdNavigator::Next100ns() const { return timelineStarted_ ? To100ns(mappedEnd_) : 0; }

// Stamps the event with the end of the data mapped so far, or 0 before the timeline has started.
// PumpEvents takes events from the front only, so they reach the application in the order raised.
void DvdNavigator::Raise(LONG code, LONG_PTR p1, LONG_PTR p2) {
    std::lock_guard lock(marksMutex_);
    events_.push_back({Next100ns(), code, p1, p2});
}

// While running, the stream clock tells the played time. Otherwise the newest time delivered by an
// output stands in for it, and a negative result means that nothing has played yet.
REFERENCE_TIME DvdNavigator::PlayedTime() const {
    REFERENCE_TIME now = 0;
    if (State() == State_Running && StreamTime(&now)) return now;
    REFERENCE_TIME newest = -1;
    for (auto& out : outputs_) newest = std::max(newest, out->pin->LastDeliveredTime());
    return newest;
}

DvdNavigator::Mark DvdNavigator::PlayedMark() const {
    REFERENCE_TIME played = PlayedTime();
    std::lock_guard lock(marksMutex_);
    if (marks_.empty()) return latest_;
    // The marks must be in ascending order of time for this search. With marks at 0, 5 and 10
    // seconds and playback at 7, it finds the mark at 10, so the one at 5 applies. Before the
    // first mark, the first is taken as it is.
    auto it = std::upper_bound(marks_.begin(), marks_.end(), played,
                               [](REFERENCE_TIME t, const Mark& m) { return t < m.at; });
    Mark mark = it == marks_.begin() ? *it : *std::prev(it);
    // Title time runs on from the mark: 2 seconds past it are 20000000 units of 100 ns and add
    // 180000 ticks of 90 kHz.
    if (played > mark.at) mark.titleTime += To90k(played - mark.at);
    // Within one title the estimate may not pass the next mark: 630000 is cut to 540000 if that is
    // where the next mark stands.
    if (it != marks_.end() && it != marks_.begin() && it->domain == mark.domain && it->title == mark.title)
        mark.titleTime = std::min(mark.titleTime, it->titleTime);
    return mark;
}

void DvdNavigator::PumpEvents() {
    const REFERENCE_TIME played = PlayedTime();
    // Due events are moved out under the lock and sent after it is released, so NotifyEvent never
    // runs with marksMutex_ held.
    std::vector<TimedEvent> due;
    {
        std::lock_guard lock(marksMutex_);
        while (!events_.empty() && events_.front().at <= played) {
            due.push_back(events_.front());
            events_.pop_front();
        }
        while (marks_.size() > 2 && marks_[1].at <= played) marks_.pop_front();
    }
    for (auto& e : due) NotifyEvent(e.code, e.p1, e.p2);
    {
        const bool running = State() == State_Running;
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(marksMutex_);
        // A command ends when playback reaches its place, when the filter is not running, or 3
        // seconds after its data was read. The last limit keeps a blocked caller from waiting
        // without end if the clock never gets there.
        std::erase_if(reaching_, [&](const Reaching& r) {
            if (running && played < r.at && now - r.read < std::chrono::seconds(3)) return false;
            r.cmd->End(S_OK);
            return true;
        });
    }
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title || played < 0) return;
    // Title time counts 90000 ticks a second, so 5445000, or 60.5 seconds, gives 60. Comparing
    // whole seconds sends the time at most once for each second, and a jump backwards is reported
    // as well.
    const std::uint64_t second = static_cast<std::uint64_t>(mark.titleTime / 90000);
    if (second == lastSecond_) return;
    lastSecond_ = second;
    DVD_HMSF_TIMECODE tc = ToHmsf(mark.titleTime, volume_->fps);
    // The frame count is dropped because the report stands for a whole second, whatever moment
    // within it this call happened to hit.
    tc.bFrames = 0;
    NotifyEvent(EC_DVD_CURRENT_HMSF_TIME, PackHmsf(tc), PackTimeCode(tc, volume_->fps));
    NotifyEvent(EC_DVD_CURRENT_TIME, PackTimeCode(tc, volume_->fps), 0);
}

}  // namespace vantaro
