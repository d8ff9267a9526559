// The DVD navigator: a source filter that plays a DVD-Video volume (a folder
// holding VIDEO_TS, an image file or a disc device) with the DVD navigation
// library. It follows the volume's program chains through first play, menus,
// titles, chapters, cells and stills, and sends the streams it reads as codec
// packets on three output pins:
//   "Video"       MPEG-2 pictures,
//   "Audio"       the chosen audio stream (AC-3, MPEG audio or LPCM); the pin
//                 connects with the coding of the first title set's first stream,
//                 and the first sample of a stream of another coding carries
//                 that stream's type,
//   "SubPicture"  whole sub-picture units of the chosen sub-picture stream.
// The sub-picture pin's palette, button highlight and show/hide choice go to the
// connected input pin through IDvdSubpictureControl when it has that interface.
//
// Clock: sample times are stream times that run on continuously from 0 at the
// start of a run, through every cell, title and menu change; each navigation
// pack (VOBU) is placed right after the previous one. A jump the user asks for
// (a title, chapter, time, menu, an activated button, a restored state) drops
// what is queued (a flush downstream) and places the new place just after the
// time playing now, so that it shows at once. Stopping keeps the place reached;
// the next run goes on from there. A jump is a seek of PushSourceBase: the
// reader stops, the outputs flush, a new segment starts and the reader restarts.
//
// Events (EC_DVD_...) are raised when playback reaches the place they belong
// to, not when it is read: domain, title, chapter, buttons, valid operations,
// streams, stills, the current time (once per second of title time) and the
// end (domain Stop, EC_DVD_PLAYBACK_STOPPED, then end of stream on every pin,
// after which the renderers complete the graph).
//
// Stills: the navigator sends the held picture, raises EC_DVD_STILL_ON and sends
// nothing more until the still ends: by itself after its time, or by a command
// (a button activated, a title or menu chosen) for an endless one; then
// EC_DVD_STILL_OFF.
//
// Commands (IDvdControl2) act on the navigation at once and return an IDvdCmd
// that ends when playback has reached the new place (at once while stopped; when
// the new place has been read while paused; after 3 s at most otherwise). The
// user's audio and sub-picture choice holds until changed.
//
// Sub-picture units are laid out on the display grid (720x576 or 720x480)
// whatever the video's size.
//
// Files: DvdNavigator.cpp (opening, pins, start and stop), DvdNavigatorReader.cpp
// (the reader thread), DvdNavigatorEvents.cpp (events and the played place),
// DvdNavigatorControl.cpp (IDvdControl2), DvdNavigatorInfo.cpp (IDvdInfo2);
// DvdNavigatorParts.h holds what they share.
#pragma once

#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/base/PushSourceBase.h"
#include "platform/dshow/filters/dvd/DvdState.h"
#include "platform/dshow/filters/dvd/DvdStreamAssembler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

class DvdCommand;
class OutputPinBase;

class DvdNavigator : public PushSourceBase, public IDvdControl2, public IDvdInfo2 {
public:
    DvdNavigator();
    ~DvdNavigator() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // Opens the volume at `path` (UTF-8, as FindDvdVolume gives it) and makes the
    // pins. Once, while stopped. VFW_E_DVD_INVALID_DISC when it is not a
    // DVD-Video volume the library can read.
    HRESULT OpenVolume(const std::string& path);

    // IDvdControl2
    HRESULT SetState(IDvdState* pState, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayTitle(ULONG ulTitle, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayChapterInTitle(ULONG ulTitle, ULONG ulChapter, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayAtTimeInTitle(ULONG ulTitle, DVD_HMSF_TIMECODE* pStartTime, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayAtTime(DVD_HMSF_TIMECODE* pTime, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayNextChapter(DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT PlayPrevChapter(DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT ShowMenu(DVD_MENU_ID MenuID, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT SelectRelativeButton(DVD_RELATIVE_BUTTON buttonDir) override;
    HRESULT SelectButton(ULONG ulButton) override;
    HRESULT ActivateButton() override;
    HRESULT SelectAndActivateButton(ULONG ulButton) override;
    HRESULT SelectAudioStream(ULONG ulAudio, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT SelectSubpictureStream(ULONG ulSubPicture, DWORD dwFlags, IDvdCmd** ppCmd) override;
    HRESULT SetSubpictureState(BOOL bState, DWORD dwFlags, IDvdCmd** ppCmd) override;

    // IDvdInfo2
    HRESULT GetCurrentDomain(DVD_DOMAIN* pDomain) override;
    HRESULT GetAudioLanguage(ULONG ulStream, LCID* pLanguage) override;
    HRESULT GetSubpictureLanguage(ULONG ulStream, LCID* pLanguage) override;
    HRESULT GetState(IDvdState** pStateData) override;
    HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2* pLocation) override;
    HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE* pTotalTime, ULONG* ulTimeCodeFlags) override;
    HRESULT GetCurrentAudio(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream) override;
    HRESULT GetCurrentSubpicture(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream, BOOL* pbIsDisabled) override;
    HRESULT GetCurrentButton(ULONG* pulButtonsAvailable, ULONG* pulCurrentButton) override;
    HRESULT GetNumberOfTitles(ULONG* pulTitles) override;
    HRESULT GetNumberOfChapters(ULONG ulTitle, ULONG* pulChapters) override;
    HRESULT GetDiscID(LPCWSTR pszwPath, ULONGLONG* pullDiscID) override;

    // Pin hooks: each output pin has its one type.
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

    struct Volume;  // the open volume and the navigation library's handle

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT OnActive() override;
    // The reader's hooks: a segment (re)starts with the timeline as it is, or,
    // after a jump, placed at the playing time; the reader reads on block by block.
    HRESULT Reposition(Segment* segment) override;
    Reader MakeReader() override;
    void OnReaderStopped() override;

private:
    struct Output;
    struct Mark {  // what plays from stream time `at` on
        REFERENCE_TIME at = 0;
        DVD_DOMAIN domain = DVD_DOMAIN_FirstPlay;
        ULONG title = 0, chapter = 0;
        std::int64_t titleTime = 0;  // 90 kHz at `at`
    };
    struct TimedEvent {
        REFERENCE_TIME at = 0;
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
    };

    // Runs `action` on the navigation (under the navigation lock) and, when it
    // succeeds, hands back a command that ends once the reader has moved on.
    template <class Action>
    HRESULT Command(DWORD flags, IDvdCmd** ppCmd, Action action, bool jump = true);
    void PlaceAfterJump();  // reader stopped: the next data plays at the playing time
    HRESULT EndCommands(HRESULT result);  // the reader has moved on, or stopped

    bool ReadStep();  // one block of the navigation; false when playback gave up
    void HandleBlock(const std::uint8_t* block, std::size_t size);
    void HandleNavPacket();
    void HandleStill(int seconds);
    void CheckLocation();  // domain, title, chapter, buttons, operations
    void Send(Output& out, const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts);
    void FlushAssemblers(bool discard);
    void EndOfStream();
    void SendSubpictureControl();
    // Whether the current navigation packet's buttons or selection differ from those
    // last seen. Needs navMutex_.
    bool CheckHighlight();

    void Raise(LONG code, LONG_PTR p1 = 0, LONG_PTR p2 = 0);  // when playback reaches the data read next
    void PumpEvents();
    REFERENCE_TIME PlayedTime() const;
    Mark PlayedMark() const;
    REFERENCE_TIME Next100ns() const;  // stream time of the next data
    DVD_DOMAIN DomainNow() const;      // of the navigation (nav lock held)
    std::optional<int> PhysicalAudio() const;
    // The coding of the audio stream that plays now; none when there is none. Needs navMutex_.
    std::optional<DvdStreamAssembler::Coding> CurrentAudioCoding() const;
    std::optional<int> LogicalAudio() const;  // the audio track playing; needs navMutex_
    // Reader thread: audio of another coding follows, announced with its type.
    void SwitchAudioCoding(DvdStreamAssembler::Coding coding);
    static std::size_t AudioTypeIndex(DvdStreamAssembler::Coding coding) {
        return coding == DvdStreamAssembler::Coding::MpegAudio ? 1 : coding == DvdStreamAssembler::Coding::Lpcm ? 2 : 0;
    }
    std::optional<int> PhysicalSubpicture() const;
    // Whether sub-pictures show: the user's choice, else the disc's (a stream the
    // library marks hidden, or none, shows only forced units). Needs navMutex_.
    bool SubpicturesShown() const;
    std::optional<int> LogicalSubpicture() const;  // the sub-picture track chosen or playing; needs navMutex_

    std::unique_ptr<Volume> volume_;
    std::vector<std::unique_ptr<Output>> outputs_;
    Output* video_ = nullptr;
    Output* audio_ = nullptr;
    Output* subpicture_ = nullptr;

    // ---- navigation: the reader and commands, under navMutex_ ----
    mutable std::mutex navMutex_;
    std::vector<ComPtr<DvdCommand>> pending_;
    std::uint64_t commands_ = 0;     // counts commands, to end an endless still
    bool readerRunning_ = false;
    AM_MEDIA_TYPE audioTypes_[3]{};  // AC-3, MPEG audio, LPCM (AudioTypeIndex)
    std::optional<int> audioChoice_;       // logical stream the user chose
    std::optional<int> subpictureChoice_;  // logical stream the user chose
    std::optional<bool> subpictureShown_;  // the user's show/hide choice
    bool ended_ = false;                   // the volume's playback ended (domain Stop)

    // ---- reader thread only ----
    std::atomic<bool> jumped_{false};  // a command moved the place: the reader waits for the seek
    std::uint64_t seenCommands_ = 0;   // commands_ when the reader last read
    int readErrors_ = 0;               // in a row
    bool rebase_ = false;              // the next VOBU starts at the playing time
    bool flushHeld_ = false;           // the timeline moved on: send what the parsers hold
    bool timelineStarted_ = false;
    std::int64_t offset_ = 0;     // 90 kHz: stream time = pts + offset_
    std::int64_t lastEnd_ = 0;    // end of the previous VOBU, as the disc states it
    std::int64_t mappedEnd_ = 0;  // ... in stream time (90 kHz)
    DVD_DOMAIN domain_ = DVD_DOMAIN_Stop;
    ULONG title_ = 0, chapter_ = 0;
    ULONG buttons_ = 0, button_ = 0;
    std::uint32_t uops_ = 0xFFFFFFFF;
    int audioStream_ = -1, subpictureStream_ = -1;  // the logical tracks last announced
    std::atomic<bool> subpictureSwitched_{false};  // a chosen track replaces the one shown
    bool inStill_ = false;
    bool subpictureControlled_ = false;  // the sub-picture pin's peer has IDvdSubpictureControl
    DWORD palette_[16]{};
    bool havePalette_ = false;
    std::uint64_t highlightKey_ = 0;  // the buttons last sent downstream (CheckHighlight)
    std::uint64_t lastSecond_ = UINT64_MAX;

    // ---- shared with the interface calls ----
    mutable std::mutex marksMutex_;
    std::deque<Mark> marks_;
    std::deque<TimedEvent> events_;
    struct Reaching {  // a command whose new place has been read, until it plays
        ComPtr<DvdCommand> cmd;
        REFERENCE_TIME at = 0;
        std::chrono::steady_clock::time_point read;
    };
    std::vector<Reaching> reaching_;
    Mark latest_;  // the place read most recently
};

}  // namespace vantaro
