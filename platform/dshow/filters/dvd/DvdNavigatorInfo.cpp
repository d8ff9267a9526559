// DvdNavigator's IDvdInfo2: where playback is and what the volume holds.
#include "platform/dshow/filters/dvd/DvdNavigatorParts.h"

#include "platform/dshow/filters/dvd/DvdLanguage.h"

#include "platform/com/MemoryStream.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/filters/dvd/DvdVolume.h"

#include <cstring>

namespace vantaro {

using namespace dvdnav_parts;

// ---- information -------------------------------------------------------------

HRESULT DvdNavigator::GetCurrentDomain(DVD_DOMAIN* pDomain) {
    if (!pDomain) return E_POINTER;
    // Held to the end of the method, so the volume cannot change between the check and its use.
    // The other queries on the open volume follow the same pattern: null pointers are refused
    // first, then the lock is taken, then volume_ is checked.
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    // Once there are marks, the domain is that of the place being played. Before the first one,
    // the navigation's own domain is all there is to report.
    bool played = false;
    {
        // This lock ends with its block, before PlayedMark takes marksMutex_ again.
        std::lock_guard lock(marksMutex_);
        played = !marks_.empty();
    }
    *pDomain = played ? PlayedMark().domain : DomainNow();
    return S_OK;
}

// Reports the place being played, not the place read. In a menu there is no such location, so the
// call fails and leaves the caller's structure untouched.
HRESULT DvdNavigator::GetCurrentLocation(DVD_PLAYBACK_LOCATION2* pLocation) {
    if (!pLocation) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
    pLocation->TitleNum = mark.title;
    pLocation->ChapterNum = mark.chapter;
    pLocation->TimeCode = ToHmsf(mark.titleTime, volume_->fps);
    pLocation->TimeCodeFlags = TimeCodeFlags(volume_->fps);
    return S_OK;
}

HRESULT DvdNavigator::GetTotalTitleTime(DVD_HMSF_TIMECODE* pTotalTime, ULONG* ulTimeCodeFlags) {
    if (!pTotalTime) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title || mark.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
    // libdvdnav allocates the array of chapter times for the caller, who has to free it. Only the
    // duration is wanted, so the array is freed at once, before the result is judged; freeing a
    // null pointer does no harm.
    uint64_t* times = nullptr;
    uint64_t duration = 0;
    uint32_t n = dvdnav_describe_title_chapters(volume_->nav, static_cast<int32_t>(mark.title), &times, &duration);
    std::free(times);
    // Zero chapters means that the title could not be described, so the duration is not used.
    if (n == 0) return VFW_E_DVD_INVALIDDOMAIN;
    *pTotalTime = ToHmsf(static_cast<std::int64_t>(duration), volume_->fps);
    if (ulTimeCodeFlags) *ulTimeCodeFlags = TimeCodeFlags(volume_->fps);
    return S_OK;
}

HRESULT DvdNavigator::GetAudioLanguage(ULONG ulStream, LCID* pLanguage) {
    if (!pLanguage) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    // Checked before the cast to eight bits, which would turn stream 256 into stream 0. Audio
    // streams run from 0 to 7.
    if (ulStream > 7) return E_INVALIDARG;
    uint16_t code = dvdnav_audio_stream_to_lang(volume_->nav, static_cast<uint8_t>(ulStream));
    // libdvdnav answers 0xFFFF when it has no language to give, and that is passed on as a bad
    // argument, not as a language.
    if (code == 0xFFFF) return E_INVALIDARG;
    *pLanguage = LcidFromDvdLanguage(code);
    return S_OK;
}

HRESULT DvdNavigator::GetSubpictureLanguage(ULONG ulStream, LCID* pLanguage) {
    if (!pLanguage) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    // The same check as for audio, with the 32 sub-picture streams numbered 0 to 31.
    if (ulStream > 31) return E_INVALIDARG;
    uint16_t code = dvdnav_spu_stream_to_lang(volume_->nav, static_cast<uint8_t>(ulStream));
    if (code == 0xFFFF) return E_INVALIDARG;
    *pLanguage = LcidFromDvdLanguage(code);
    return S_OK;
}

HRESULT DvdNavigator::GetCurrentAudio(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream) {
    if (!pulStreamsAvailable || !pulCurrentStream) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    // Counts the logical numbers that lead to a stream, whether or not they are consecutive:
    // streams 0 and 2 alone give 2, so the count is not always the highest number plus one. If the
    // current stream cannot be told, 0 is reported.
    ULONG count = 0;
    for (int logical = 0; logical < 8; ++logical)
        if (dvdnav_get_audio_logical_stream(volume_->nav, static_cast<uint8_t>(logical)) >= 0) ++count;
    *pulStreamsAvailable = count;
    *pulCurrentStream = static_cast<ULONG>(LogicalAudio().value_or(0));
    return S_OK;
}

// The disabled flag is separate from the stream number: with sub-pictures hidden, the current
// stream is still reported, so a caller can show which one would return.
HRESULT DvdNavigator::GetCurrentSubpicture(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream, BOOL* pbIsDisabled) {
    if (!pulStreamsAvailable || !pulCurrentStream || !pbIsDisabled) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    ULONG count = 0;
    for (int logical = 0; logical < 32; ++logical)
        if (dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(logical)) >= 0) ++count;
    *pulStreamsAvailable = count;
    *pulCurrentStream = static_cast<ULONG>(LogicalSubpicture().value_or(0));
    *pbIsDisabled = SubpicturesShown() ? FALSE : TRUE;
    return S_OK;
}

// Answers for the navigation's current menu and not for a played mark. Both outputs are written
// even when the result is VFW_E_DVD_NO_BUTTON, and both are then 0.
HRESULT DvdNavigator::GetCurrentButton(ULONG* pulButtonsAvailable, ULONG* pulCurrentButton) {
    if (!pulButtonsAvailable || !pulCurrentButton) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
    int32_t button = 0;
    *pulButtonsAvailable = pci ? pci->hli.hl_gi.btn_ns : 0;
    // Without a highlight the number may stay at its initial 0. It is passed on only when the menu
    // has buttons, as in CheckLocation.
    dvdnav_get_current_highlight(volume_->nav, &button);
    *pulCurrentButton = *pulButtonsAvailable ? static_cast<ULONG>(button) : 0;
    return *pulButtonsAvailable ? S_OK : VFW_E_DVD_NO_BUTTON;
}

HRESULT DvdNavigator::GetNumberOfTitles(ULONG* pulTitles) {
    if (!pulTitles) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    int32_t titles = 0;
    if (dvdnav_get_number_of_titles(volume_->nav, &titles) != DVDNAV_STATUS_OK) return E_FAIL;
    *pulTitles = static_cast<ULONG>(titles);
    return S_OK;
}

HRESULT DvdNavigator::GetNumberOfChapters(ULONG ulTitle, ULONG* pulChapters) {
    if (!pulChapters) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    int32_t parts = 0;
    // The title number is not checked here; libdvdnav refuses one that the disc does not have, and
    // that becomes E_INVALIDARG.
    if (dvdnav_get_number_of_parts(volume_->nav, static_cast<int32_t>(ulTitle), &parts) != DVDNAV_STATUS_OK)
        return E_INVALIDARG;
    *pulChapters = static_cast<ULONG>(parts);
    return S_OK;
}

HRESULT DvdNavigator::GetDiscID(LPCWSTR pszwPath, ULONGLONG* pullDiscID) {
    if (!pullDiscID) return E_POINTER;
    // A null path means the open volume, whose id is already known. A given path is read from the
    // disc itself, so that branch needs neither navMutex_ nor an open volume.
    if (!pszwPath) {
        std::lock_guard nav(navMutex_);
        if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
        *pullDiscID = volume_->discId;
        return S_OK;
    }
    auto name = Utf16ToUtf8(WideView(pszwPath));
    if (!name) return E_INVALIDARG;
    auto path = FindDvdVolume(*name);
    // The facts are read only if a volume was found at the path. No volume and an unreadable one
    // both end in VFW_E_DVD_INVALID_DISC.
    auto facts = path ? ReadFacts(*path) : std::nullopt;
    if (!facts) return VFW_E_DVD_INVALID_DISC;
    *pullDiscID = facts->discId;
    return S_OK;
}

// Captures the played place and the stream choices as a DvdState that SetState can later take
// back. The object handed out carries its own reference, which the caller must release.
HRESULT DvdNavigator::GetState(IDvdState** pStateData) {
    if (!pStateData) return E_POINTER;
    *pStateData = nullptr;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    Mark mark = PlayedMark();
    // Neither domain has a place to come back to, and SetState would refuse such a state as well.
    if (mark.domain == DVD_DOMAIN_FirstPlay || mark.domain == DVD_DOMAIN_Stop) return VFW_E_DVD_INVALIDDOMAIN;
    DvdStateData data;
    // Ties the state to this disc; SetState compares the id before it moves anything.
    data.discId = volume_->discId;
    data.domain = mark.domain;
    data.title = mark.title;
    data.chapter = mark.chapter;
    // The saved time is unsigned, so a negative one is raised to 0 first. Converted directly, -1
    // would become 18446744073709551615.
    data.titleTime = static_cast<std::uint64_t>(std::max<std::int64_t>(0, mark.titleTime));
    // The logical numbers are saved, the same numbering SetState puts back into the choices. An
    // unknown stream is saved as 0.
    data.audioStream = static_cast<std::uint32_t>(LogicalAudio().value_or(0));
    data.subpictureStream = static_cast<std::uint32_t>(LogicalSubpicture().value_or(0));
    data.subpictureShown = SubpicturesShown() ? 1 : 0;
    data.parentalLevel = 8;  // playback is not restricted by level
    *pStateData = static_cast<IDvdState*>(MakeCom<DvdState>(data).Detach());
    return S_OK;
}

}  // namespace vantaro
