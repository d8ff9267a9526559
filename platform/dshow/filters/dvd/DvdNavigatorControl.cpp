// DvdNavigator's IDvdControl2: commands run on the navigation and end when
// playback reaches the new place.
#include "platform/dshow/filters/dvd/DvdNavigatorParts.h"

#include "platform/dshow/filters/dvd/DvdCommand.h"

#include "platform/com/MemoryStream.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include <cstring>

namespace vantaro {

using namespace dvdnav_parts;

// ---- commands ----------------------------------------------------------------

template <class Action>
HRESULT DvdNavigator::Command(DWORD flags, IDvdCmd** ppCmd, Action action, bool jump) {
    // The out pointer is cleared before the first return, so a refused command leaves the caller
    // with null and not with a stale pointer.
    if (ppCmd) *ppCmd = nullptr;
    // A unique_lock, because it has to be released by hand before the seek and the wait below.
    std::unique_lock nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    HRESULT hr = action(volume_->nav);
    if (FAILED(hr)) return hr;
    // Reached only when the action accepted the command. A refused one leaves the count, jumped_
    // and pending_ as they were, so an action must return its failure before it changes any choice
    // of its own.
    ++commands_;
    // A jump, or any command after the end, restarts playback downstream at the
    // new place; until the seek has stopped it the reader reads no further.
    const bool seek = (jump || ended_) && readerRunning_;
    if (seek) jumped_ = true;
    auto cmd = MakeCom<DvdCommand>();
    cmd->Start();
    // With a reader running, the command is shared with pending_ and ends later, when its place is
    // reached. Without one nothing would ever end it, so it ends here and a blocking caller
    // returns at once.
    if (readerRunning_)
        pending_.push_back(cmd);
    else
        cmd->End(S_OK);
    // Released before the seek and the wait. Waiting with navMutex_ held would shut out every
    // method that takes it, GetCurrentLocation among them, for as long as the command lasts.
    nav.unlock();
    if (seek) {
        // SeekMutex() is taken only once navMutex_ is free, so this method never holds both at the
        // same time.
        std::lock_guard seeking(SeekMutex());
        Seek([] {});
    }
    // The wait is on the local reference, which keeps the command alive even after the queue has
    // let go of its own.
    if (flags & DVD_CMD_FLAG_Block) cmd->WaitForEnd();
    // Detach gives the caller the reference held here, which the caller must release. Without a
    // ppCmd the reference is dropped when cmd goes out of scope.
    if (ppCmd) *ppCmd = cmd.Detach();
    return S_OK;
}

namespace {

// Turns a libdvdnav status into an HRESULT. The caller names the failure because the same status
// means an inhibited operation for one call and a bad argument or a missing menu for another.
HRESULT Checked(dvdnav_status_t status, HRESULT failure) { return status == DVDNAV_STATUS_OK ? S_OK : failure; }

}  // namespace

// A title starts at its chapter 1, and the range checks are those of PlayChapterInTitle.
HRESULT DvdNavigator::PlayTitle(ULONG ulTitle, DWORD dwFlags, IDvdCmd** ppCmd) {
    return PlayChapterInTitle(ulTitle, 1, dwFlags, ppCmd);
}

// Titles and chapters both count from 1. The title is checked first because the number of chapters
// can only be asked for a title that exists: on a disc with 2 titles, title 3 ends in E_INVALIDARG
// before its chapters are looked up.
HRESULT DvdNavigator::PlayChapterInTitle(ULONG ulTitle, ULONG ulChapter, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        int32_t titles = 0, parts = 0;
        if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK || ulTitle < 1 ||
            ulTitle > static_cast<ULONG>(titles))
            return E_INVALIDARG;
        if (dvdnav_get_number_of_parts(nav, static_cast<int32_t>(ulTitle), &parts) != DVDNAV_STATUS_OK ||
            ulChapter < 1 || ulChapter > static_cast<ULONG>(parts))
            return E_INVALIDARG;
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(ulTitle), static_cast<int32_t>(ulChapter)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::PlayAtTimeInTitle(ULONG ulTitle, DVD_HMSF_TIMECODE* pStartTime, DWORD dwFlags,
                                        IDvdCmd** ppCmd) {
    if (!pStartTime) return E_POINTER;
    // Copied before the lock is taken, so the action works on one fixed value even if the caller's
    // structure changes meanwhile.
    const DVD_HMSF_TIMECODE at = *pStartTime;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        int32_t titles = 0;
        if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK || ulTitle < 1 ||
            ulTitle > static_cast<ULONG>(titles))
            return E_INVALIDARG;
        // dvdnav_time_search works within the title being played, so the wanted title has to be
        // started before its time can be searched.
        if (dvdnav_part_play(nav, static_cast<int32_t>(ulTitle), 1) != DVDNAV_STATUS_OK)
            return VFW_E_DVD_OPERATION_INHIBITED;
        std::int64_t time = FromHmsf(at, volume_->fps);
        // Time 0 needs no search, since playing chapter 1 already stands at the start of the
        // title.
        if (time > 0 && dvdnav_time_search(nav, static_cast<uint64_t>(time)) != DVDNAV_STATUS_OK) return E_INVALIDARG;
        return S_OK;
    });
}

HRESULT DvdNavigator::PlayAtTime(DVD_HMSF_TIMECODE* pTime, DWORD dwFlags, IDvdCmd** ppCmd) {
    if (!pTime) return E_POINTER;
    const DVD_HMSF_TIMECODE at = *pTime;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // Title time exists only in the title domain, so a search from a menu is refused before
        // libdvdnav is asked.
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        return Checked(dvdnav_time_search(nav, static_cast<uint64_t>(FromHmsf(at, volume_->fps))), E_INVALIDARG);
    });
}

// Next and previous count from the chapter playing, not from how far reading has got.
HRESULT DvdNavigator::PlayNextChapter(DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // PlayedMark takes marksMutex_ while navMutex_ is held here. That order has to be kept
        // everywhere: code that took navMutex_ while holding marksMutex_ could deadlock with this.
        Mark playing = PlayedMark();
        int32_t parts = 0;
        if (playing.domain != DVD_DOMAIN_Title || playing.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
        // In a title of 12 chapters, chapter 11 leads to 12, while at chapter 12 the sum 13
        // exceeds the count and the command is refused with playback left where it is.
        if (dvdnav_get_number_of_parts(nav, static_cast<int32_t>(playing.title), &parts) != DVDNAV_STATUS_OK ||
            playing.chapter + 1 > static_cast<ULONG>(parts))
            return VFW_E_DVD_OPERATION_INHIBITED;  // the last chapter plays
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(playing.title), static_cast<int32_t>(playing.chapter + 1)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::PlayPrevChapter(DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        Mark playing = PlayedMark();
        if (playing.domain != DVD_DOMAIN_Title || playing.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
        // Chapter 5 leads to 4, while chapter 1 or an unknown chapter 0 leads to 1. So going back
        // at the start replays the first chapter and, unlike PlayNextChapter, needs no chapter
        // count.
        const ULONG chapter = playing.chapter > 1 ? playing.chapter - 1 : 1;
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(playing.title), static_cast<int32_t>(chapter)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::ShowMenu(DVD_MENU_ID MenuID, DWORD dwFlags, IDvdCmd** ppCmd) {
    // DirectShow and libdvdnav number these menus alike, from 2 for the title menu to 7 for the
    // chapter menu. The cast below relies on that, and the check keeps out libdvdnav's other
    // values.
    if (MenuID < DVD_MENU_Title || MenuID > DVD_MENU_Chapter) return E_INVALIDARG;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        return Checked(dvdnav_menu_call(nav, static_cast<DVDMenuID_t>(MenuID)), VFW_E_DVD_MENU_DOES_NOT_EXIST);
    });
}

namespace {

// The buttons of the menu on screen, or VFW_E_DVD_NO_BUTTON.
HRESULT MenuPci(dvdnav_t* nav, pci_t** pci) {
    *pci = dvdnav_get_current_nav_pci(nav);
    // A missing packet and a packet without buttons are treated alike. After S_OK the callers may
    // use *pci without a null check and take btn_ns as the highest button number.
    return *pci && (*pci)->hli.hl_gi.btn_ns > 0 ? S_OK : VFW_E_DVD_NO_BUTTON;
}

}  // namespace

// Only the highlight moves, so Command gets false for jump and what is already on its way
// downstream plays on, unless playback had ended.
HRESULT DvdNavigator::SelectRelativeButton(DVD_RELATIVE_BUTTON buttonDir) {
    if (buttonDir < DVD_Relative_Upper || buttonDir > DVD_Relative_Right) return E_INVALIDARG;
    HRESULT hr = Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        // Starts as an error, so a direction that matched no case would be reported as a failure
        // and not as a success.
        dvdnav_status_t s = DVDNAV_STATUS_ERR;
        switch (buttonDir) {
            case DVD_Relative_Upper: s = dvdnav_upper_button_select(nav, pci); break;
            case DVD_Relative_Lower: s = dvdnav_lower_button_select(nav, pci); break;
            case DVD_Relative_Left: s = dvdnav_left_button_select(nav, pci); break;
            case DVD_Relative_Right: s = dvdnav_right_button_select(nav, pci); break;
        }
        return Checked(s, VFW_E_DVD_NO_BUTTON);
    }, false);
    // Sent only after Command has returned, because SendSubpictureControl takes navMutex_ itself.
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

HRESULT DvdNavigator::SelectButton(ULONG ulButton) {
    HRESULT hr = Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        // Buttons count from 1, so a menu with 6 buttons takes 1 to 6 and refuses 0 and 7.
        if (ulButton < 1 || ulButton > pci->hli.hl_gi.btn_ns) return E_INVALIDARG;
        return Checked(dvdnav_button_select(nav, pci, static_cast<int32_t>(ulButton)), VFW_E_DVD_NO_BUTTON);
    }, false);
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

// Unlike plain selection this keeps the default for jump, as the Play methods do, because the
// command behind a button can lead playback elsewhere.
HRESULT DvdNavigator::ActivateButton() {
    return Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        return Checked(dvdnav_button_activate(nav, pci), VFW_E_DVD_NO_BUTTON);
    });
}

// Selection and activation are one libdvdnav call under one lock, so no other command can move the
// highlight between the two.
HRESULT DvdNavigator::SelectAndActivateButton(ULONG ulButton) {
    return Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        if (ulButton < 1 || ulButton > pci->hli.hl_gi.btn_ns) return E_INVALIDARG;
        return Checked(dvdnav_button_select_and_activate(nav, pci, static_cast<int32_t>(ulButton)),
                       VFW_E_DVD_NO_BUTTON);
    });
}

HRESULT DvdNavigator::SelectAudioStream(ULONG ulAudio, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        // The limit is tested before the cast to eight bits, or stream 256 would pass as stream 0.
        // A negative answer means that the title has no such logical stream.
        if (ulAudio > 7 || dvdnav_get_audio_logical_stream(nav, static_cast<uint8_t>(ulAudio)) < 0) return E_INVALIDARG;
        // Streams of a coding without a decoder here (DTS, SDDS) are refused.
        switch (dvdnav_audio_stream_format(nav, static_cast<uint8_t>(ulAudio))) {
            case DVD_AUDIO_FORMAT_AC3:
            case DVD_AUDIO_FORMAT_MPEG:
            case DVD_AUDIO_FORMAT_MPEG2_EXT:
            case DVD_AUDIO_FORMAT_LPCM: break;
            default: return VFW_E_DVD_STREAM_DISABLED;
        }
        // The choice is only recorded here, and libdvdnav is not told of it. It is set last, so a
        // refused stream leaves the earlier choice in force.
        audioChoice_ = static_cast<int>(ulAudio);
        return S_OK;
    }, false);
}

HRESULT DvdNavigator::SelectSubpictureStream(ULONG ulSubPicture, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        if (ulSubPicture > 31 || dvdnav_get_spu_logical_stream(nav, static_cast<uint8_t>(ulSubPicture)) < 0)
            return E_INVALIDARG;
        // Two logical numbers can lead to the same physical stream. The physical stream is
        // therefore compared before and after the choice, and subpictureSwitched_ is set only when
        // it really differs.
        const std::optional<int> before = PhysicalSubpicture();
        subpictureChoice_ = static_cast<int>(ulSubPicture);
        if (PhysicalSubpicture() != before) subpictureSwitched_ = true;
        return S_OK;
    }, false);
}

HRESULT DvdNavigator::SetSubpictureState(BOOL bState, DWORD dwFlags, IDvdCmd** ppCmd) {
    // The action cannot fail, so the only refusal comes from Command itself when no volume is
    // open.
    HRESULT hr = Command(dwFlags, ppCmd, [&](dvdnav_t*) -> HRESULT {
        subpictureShown_ = bState != FALSE;
        return S_OK;
    }, false);
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

HRESULT DvdNavigator::SetState(IDvdState* pState, DWORD dwFlags, IDvdCmd** ppCmd) {
    // Cleared here as well as in Command, since the checks below can return before Command is
    // reached.
    if (ppCmd) *ppCmd = nullptr;
    if (!pState) return E_POINTER;
    // The state is read back through its persisted form, so that nothing but its
    // data is trusted, whatever object hands it over.
    ComPtr<IPersistStream> persist;
    // The class has to be that of DvdState, as the bytes are handed to a DvdState to load.
    CLSID clsid{};
    if (FAILED(pState->QueryInterface(IPersistStream::iid, persist.PutVoid())) ||
        FAILED(persist->GetClassID(&clsid)) || clsid != CLSID_DvdState)
        return VFW_E_DVD_STATE_CORRUPT;
    auto bytes = MakeCom<MemoryStream>();
    auto copy = MakeCom<DvdState>();
    // Save leaves the stream positioned behind what it wrote, so it has to be rewound before Load,
    // which would otherwise find nothing to read.
    if (FAILED(persist->Save(bytes.Get(), FALSE)) || FAILED(bytes->Seek(0, STREAM_SEEK_SET, nullptr)) ||
        FAILED(copy->Load(bytes.Get())))
        return VFW_E_DVD_STATE_CORRUPT;
    const DvdStateData data = copy->Data();
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // Checked inside the action because volume_ may only be read under navMutex_. A state from
        // another disc is refused before anything moves.
        if (data.discId != volume_->discId) return VFW_E_DVD_STATE_WRONG_DISC;
        switch (data.domain) {
            case DVD_DOMAIN_Title: {
                int32_t titles = 0, parts = 0;
                // Even with the right disc id, a title or chapter beyond what the disc holds marks
                // the state as corrupt.
                if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK ||
                    data.title > static_cast<std::uint32_t>(titles) ||
                    dvdnav_get_number_of_parts(nav, static_cast<int32_t>(data.title), &parts) != DVDNAV_STATUS_OK ||
                    data.chapter > static_cast<std::uint32_t>(parts))
                    return VFW_E_DVD_STATE_CORRUPT;
                // The title is started at chapter 1 so that the saved time can be searched within
                // it. If the search fails, the start of the saved chapter is the fallback, and
                // only when that fails too is the command refused. A saved time of 5400000, one
                // minute in 90 kHz ticks, is searched; a time of 0 stays at the start of the
                // title.
                if (dvdnav_part_play(nav, static_cast<int32_t>(data.title), 1) != DVDNAV_STATUS_OK)
                    return VFW_E_DVD_OPERATION_INHIBITED;
                if (data.titleTime > 0 && dvdnav_time_search(nav, data.titleTime) != DVDNAV_STATUS_OK &&
                    dvdnav_part_play(nav, static_cast<int32_t>(data.title), static_cast<int32_t>(data.chapter)) !=
                        DVDNAV_STATUS_OK)
                    return VFW_E_DVD_OPERATION_INHIBITED;
                // The stream choices are taken over only after the move succeeded, so a refused
                // state does not change them.
                audioChoice_ = static_cast<int>(data.audioStream);
                subpictureChoice_ = static_cast<int>(data.subpictureStream);
                subpictureShown_ = data.subpictureShown != 0;
                return S_OK;
            }
            // For a menu only its kind is restored: the menu is called anew and the saved streams
            // are not applied. The leading :: picks libdvdnav's own enumerator, the type
            // dvdnav_menu_call expects.
            case DVD_DOMAIN_VideoManagerMenu:
                return Checked(dvdnav_menu_call(nav, ::DVD_MENU_Title), VFW_E_DVD_MENU_DOES_NOT_EXIST);
            case DVD_DOMAIN_VideoTitleSetMenu:
                return Checked(dvdnav_menu_call(nav, ::DVD_MENU_Root), VFW_E_DVD_MENU_DOES_NOT_EXIST);
            default:
                return VFW_E_DVD_NO_RESUME_INFORMATION;  // first play or stopped: nowhere to resume
        }
    });
}

}  // namespace vantaro
