// The DVD graph builder and the DVD navigator's interfaces, with the records and
// enumerations their events and calls carry.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

using LCID = DWORD;  // a locale id

// Domain of the navigator (EC_DVD_DOMAIN_CHANGE, parameter 1).
enum DVD_DOMAIN : int {
    DVD_DOMAIN_FirstPlay = 1,
    DVD_DOMAIN_VideoManagerMenu = 2,
    DVD_DOMAIN_VideoTitleSetMenu = 3,
    DVD_DOMAIN_Title = 4,
    DVD_DOMAIN_Stop = 5,
};

// EC_DVD_ERROR, parameter 1.
enum DVD_ERROR : int {
    DVD_ERROR_Unexpected = 1,
    DVD_ERROR_CopyProtectFail = 2,
    DVD_ERROR_InvalidDVD1_0Disc = 3,
    DVD_ERROR_InvalidDiscRegion = 4,
    DVD_ERROR_LowParentalLevel = 5,
    DVD_ERROR_MacrovisionFail = 6,
    DVD_ERROR_IncompatibleSystemAndDecoderRegions = 7,
    DVD_ERROR_IncompatibleDiscAndDecoderRegions = 8,
};

// EC_DVD_WARNING, parameter 1.
enum DVD_WARNING : int {
    DVD_WARNING_InvalidDVD1_0Disc = 1,
    DVD_WARNING_FormatNotSupported = 2,
    DVD_WARNING_IllegalNavCommand = 3,
    DVD_WARNING_Open = 4,
    DVD_WARNING_Seek = 5,
    DVD_WARNING_Read = 6,
};

// Stage at which a sound device failed (EC_SNDDEV_IN_ERROR / EC_SNDDEV_OUT_ERROR, parameter 1).
enum _tagSND_DEVICE_ERROR : int {
    SNDDEV_ERROR_Open = 1,
    SNDDEV_ERROR_Close = 2,
    SNDDEV_ERROR_GetCaps = 3,
    SNDDEV_ERROR_PrepareHeader = 4,
    SNDDEV_ERROR_UnprepareHeader = 5,
    SNDDEV_ERROR_Reset = 6,
    SNDDEV_ERROR_Restart = 7,
    SNDDEV_ERROR_GetPosition = 8,
    SNDDEV_ERROR_Write = 9,
    SNDDEV_ERROR_Pause = 10,
    SNDDEV_ERROR_Stop = 11,
    SNDDEV_ERROR_Start = 12,
    SNDDEV_ERROR_AddBuffer = 13,
    SNDDEV_ERROR_Query = 14,
};

// RenderDvdVideoVolume flags: which decoders to prefer.
inline constexpr DWORD AM_DVD_HWDEC_PREFER = 0x01;
inline constexpr DWORD AM_DVD_HWDEC_ONLY = 0x02;
inline constexpr DWORD AM_DVD_SWDEC_PREFER = 0x04;
inline constexpr DWORD AM_DVD_SWDEC_ONLY = 0x08;
inline constexpr DWORD AM_DVD_NOVPE = 0x100;

// AM_DVD_RENDERSTATUS::dwFailedStreamsFlag bits.
inline constexpr DWORD AM_DVD_STREAM_VIDEO = 0x01;
inline constexpr DWORD AM_DVD_STREAM_AUDIO = 0x02;
inline constexpr DWORD AM_DVD_STREAM_SUBPIC = 0x04;

// What a DVD render achieved.
struct AM_DVD_RENDERSTATUS {
    HRESULT hrVPEStatus = S_OK;
    BOOL bDvdVolInvalid = FALSE;
    BOOL bDvdVolUnknown = FALSE;
    BOOL bNoLine21In = FALSE;
    BOOL bNoLine21Out = FALSE;
    INT iNumStreams = 0;
    INT iNumStreamsFailed = 0;
    DWORD dwFailedStreamsFlag = 0;
};

// Hours, minutes, seconds, frames: one byte each, in this order.
struct tagDVD_HMSF_TIMECODE {
    BYTE bHours = 0;
    BYTE bMinutes = 0;
    BYTE bSeconds = 0;
    BYTE bFrames = 0;
};
using DVD_HMSF_TIMECODE = tagDVD_HMSF_TIMECODE;

// A packed binary-coded-decimal time code unpacked digit by digit (IntToTimeCode):
// units before tens; FrameRateCode 1 means 25 frames/s, 3 means 30.
struct tagDVD_TIMECODE {
    BYTE Hours1 = 0;
    BYTE Hours10 = 0;
    BYTE Minutes1 = 0;
    BYTE Minutes10 = 0;
    BYTE Seconds1 = 0;
    BYTE Seconds10 = 0;
    BYTE Frames1 = 0;
    BYTE Frames10 = 0;
    BYTE FrameRateCode = 0;
};
using DVD_TIMECODE = tagDVD_TIMECODE;

// IDvdControl2 command flags.
inline constexpr DWORD DVD_CMD_FLAG_None = 0x00;
inline constexpr DWORD DVD_CMD_FLAG_Flush = 0x01;
inline constexpr DWORD DVD_CMD_FLAG_SendEvents = 0x02;
inline constexpr DWORD DVD_CMD_FLAG_Block = 0x04;

// Menus ShowMenu can call.
enum DVD_MENU_ID : int {
    DVD_MENU_Title = 2,
    DVD_MENU_Root = 3,
    DVD_MENU_Subpicture = 4,
    DVD_MENU_Audio = 5,
    DVD_MENU_Angle = 6,
    DVD_MENU_Chapter = 7,
};

// SelectRelativeButton directions.
enum DVD_RELATIVE_BUTTON : int {
    DVD_Relative_Upper = 1,
    DVD_Relative_Lower = 2,
    DVD_Relative_Left = 3,
    DVD_Relative_Right = 4,
};

// GetTotalTitleTime: the time code's frame rate.
inline constexpr ULONG DVD_TC_FLAG_25fps = 0x1;
inline constexpr ULONG DVD_TC_FLAG_30fps = 0x2;

// Where the navigator is: domain-independent title and chapter numbers (1-based;
// 0 in menus), the title time played, and the rate of its frames.
struct DVD_PLAYBACK_LOCATION2 {
    ULONG TitleNum = 0;
    ULONG ChapterNum = 0;
    DVD_HMSF_TIMECODE TimeCode{};
    ULONG TimeCodeFlags = 0;
};

// A command given to the navigator; lets the caller wait for it.
struct IDvdCmd : IUnknown {
    VANTARO_INTERFACE("{5A4A97E4-94EE-4A55-9751-74B5643AA27D}", IUnknown)
    virtual HRESULT WaitForStart() = 0;
    virtual HRESULT WaitForEnd() = 0;
};

// The navigator's complete playback state; persisted through IPersistStream.
struct IDvdState : IUnknown {
    VANTARO_INTERFACE("{86303D6D-1C4A-4087-AB42-F711167048EF}", IUnknown)
    virtual HRESULT GetDiscID(ULONGLONG* pullUniqueID) = 0;
    virtual HRESULT GetParentalLevel(ULONG* pulParentalLevel) = 0;
};

// Stream numbers are 0-based as the volume numbers them; title and chapter
// numbers 1-based. Calls that the current domain forbids fail with
// VFW_E_DVD_INVALIDDOMAIN, numbers out of range with E_INVALIDARG.
struct IDvdInfo2 : IUnknown {
    VANTARO_INTERFACE("{34151510-EEC0-11D2-8201-00A0C9D74842}", IUnknown)
    virtual HRESULT GetCurrentDomain(DVD_DOMAIN* pDomain) = 0;
    virtual HRESULT GetAudioLanguage(ULONG ulStream, LCID* pLanguage) = 0;
    virtual HRESULT GetSubpictureLanguage(ULONG ulStream, LCID* pLanguage) = 0;
    virtual HRESULT GetState(IDvdState** pStateData) = 0;
    virtual HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2* pLocation) { (void)pLocation; return E_NOTIMPL; }
    // The length of the current title.
    virtual HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE* pTotalTime, ULONG* ulTimeCodeFlags) {
        (void)pTotalTime, (void)ulTimeCodeFlags;
        return E_NOTIMPL;
    }
    virtual HRESULT GetCurrentAudio(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream) {
        (void)pulStreamsAvailable, (void)pulCurrentStream;
        return E_NOTIMPL;
    }
    virtual HRESULT GetCurrentSubpicture(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream, BOOL* pbIsDisabled) {
        (void)pulStreamsAvailable, (void)pulCurrentStream, (void)pbIsDisabled;
        return E_NOTIMPL;
    }
    virtual HRESULT GetCurrentButton(ULONG* pulButtonsAvailable, ULONG* pulCurrentButton) {
        (void)pulButtonsAvailable, (void)pulCurrentButton;
        return E_NOTIMPL;
    }
    virtual HRESULT GetNumberOfTitles(ULONG* pulTitles) { (void)pulTitles; return E_NOTIMPL; }
    virtual HRESULT GetNumberOfChapters(ULONG ulTitle, ULONG* pulChapters) {
        (void)ulTitle, (void)pulChapters;
        return E_NOTIMPL;
    }
    // The identity of the open volume (a digest of its information files).
    virtual HRESULT GetDiscID(LPCWSTR pszwPath, ULONGLONG* pullDiscID) {
        (void)pszwPath, (void)pullDiscID;
        return E_NOTIMPL;
    }
};

// Every call is a command; with ppCmd it returns an IDvdCmd whose WaitForEnd
// returns once the navigator has carried the command out.
struct IDvdControl2 : IUnknown {
    VANTARO_INTERFACE("{33BC7430-EEC0-11D2-8201-00A0C9D74842}", IUnknown)
    // Resumes from a saved state; *ppCmd (optional) follows the command.
    virtual HRESULT SetState(IDvdState* pState, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayTitle(ULONG ulTitle, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayChapterInTitle(ULONG ulTitle, ULONG ulChapter, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayAtTimeInTitle(ULONG ulTitle, DVD_HMSF_TIMECODE* pStartTime, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayAtTime(DVD_HMSF_TIMECODE* pTime, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayNextChapter(DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT PlayPrevChapter(DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT ShowMenu(DVD_MENU_ID MenuID, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT SelectRelativeButton(DVD_RELATIVE_BUTTON buttonDir) = 0;
    virtual HRESULT SelectButton(ULONG ulButton) = 0;
    virtual HRESULT ActivateButton() = 0;
    virtual HRESULT SelectAndActivateButton(ULONG ulButton) = 0;
    virtual HRESULT SelectAudioStream(ULONG ulAudio, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT SelectSubpictureStream(ULONG ulSubPicture, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
    virtual HRESULT SetSubpictureState(BOOL bState, DWORD dwFlags, IDvdCmd** ppCmd) = 0;
};

struct IDvdGraphBuilder : IUnknown {
    VANTARO_INTERFACE("{FCC152B6-F372-11D0-8E00-00C04FD7C08B}", IUnknown)
    // The graph the builder owns.
    virtual HRESULT GetFiltergraph(IGraphBuilder** ppGB) = 0;
    // An interface of the navigator or a renderer in the built graph.
    virtual HRESULT GetDvdInterface(REFIID riid, void** ppvIF) = 0;
    // lpcwszPathName null: find a volume. S_FALSE when some streams were not rendered.
    virtual HRESULT RenderDvdVideoVolume(LPCWSTR lpcwszPathName, DWORD dwFlags, AM_DVD_RENDERSTATUS* pStatus) = 0;
};

}  // namespace vantaro
